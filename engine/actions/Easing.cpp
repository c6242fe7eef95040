/*
 * Evaluates the timing curves in double precision and narrows the result once at the end. The In
 * shapes are mostly the base form: Out is derived as 1 - in(1 - t), and InOut joins two half-size
 * copies at t = 0.5. Bounce goes the other way, with Out as its base. easeValue() is the entry
 * point and handles the exact ends before the formulas run.
 */
#include "actions/Easing.h"

#include <cmath>
#include <numbers>

namespace sw {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBackOvershoot = 1.70158;
constexpr double kBackInOutOvershoot = kBackOvershoot * 1.525;

// std::pow gives NaN for a negative base with a fractional rate. Working on the magnitude and
// restoring the sign avoids that: -0.1 at rate 2 gives -0.01.
double signedPow(double x, double rate) {
    return x < 0 ? -std::pow(-x, rate) : std::pow(x, rate);
}

// Four parabolas of equal steepness, each shifted to its own low point; neighbours meet at 1. For
// t = 0.5 the second applies: 0.5 - 1.5 / 2.75 is about -0.045, giving 0.015625 + 0.75 = 0.765625.
double bounceOut(double t) {
    if (t < 1 / 2.75) {
        return 7.5625 * t * t;
    }
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

double bounceIn(double t) {
    return 1 - bounceOut(1 - t);
}

// Negative while t is below s / (s + 1), about 0.63 for the plain overshoot, which makes the
// pull-back; at t = 1 it is 1 for every s.
double backIn(double t, double s) {
    return t * t * ((s + 1) * t - s);
}

double elasticIn(double t, double period) {
    // A quarter-period shift puts the sine at -1 when t = 1, so the negated product ends at 1.
    double s = period / 4;
    double u = t - 1;
    return -std::pow(2.0, 10 * u) * std::sin((u - s) * 2 * kPi / period);
}

double evaluate(EaseCurve curve, double t, double p) {
    switch (curve) {
    case EaseCurve::In:
        return signedPow(t, p);
    case EaseCurve::Out:
        return 1 - signedPow(1 - t, p);
    case EaseCurve::InOut:
        // At rate 2, t = 0.25 gives 0.5 * 0.25 = 0.125, and t = 0.75 gives 0.875.
        return t < 0.5 ? 0.5 * signedPow(2 * t, p) : 1 - 0.5 * signedPow(2 - 2 * t, p);
    case EaseCurve::BounceIn:
        return bounceIn(t);
    case EaseCurve::BounceOut:
        return bounceOut(t);
    case EaseCurve::BounceInOut:
        return t < 0.5 ? 0.5 * bounceIn(2 * t) : 0.5 + 0.5 * bounceOut(2 * t - 1);
    case EaseCurve::BackIn:
        return backIn(t, kBackOvershoot);
    case EaseCurve::BackOut:
        return 1 - backIn(1 - t, kBackOvershoot);
    case EaseCurve::BackInOut:
        return t < 0.5 ? 0.5 * backIn(2 * t, kBackInOutOvershoot)
                       : 1 - 0.5 * backIn(2 - 2 * t, kBackInOutOvershoot);
    case EaseCurve::SineIn:
        return 1 - std::cos(t * kPi / 2);
    case EaseCurve::SineOut:
        return std::sin(t * kPi / 2);
    case EaseCurve::SineInOut:
        return 0.5 * (1 - std::cos(t * kPi));
    case EaseCurve::ExponentialIn:
        return std::pow(2.0, 10 * (t - 1));
    case EaseCurve::ExponentialOut:
        return 1 - std::pow(2.0, -10 * t);
    case EaseCurve::ExponentialInOut:
        return t < 0.5 ? 0.5 * std::pow(2.0, 10 * (2 * t - 1)) : 1 - 0.5 * std::pow(2.0, -10 * (2 * t - 1));
    case EaseCurve::ElasticIn:
        return elasticIn(t, p);
    case EaseCurve::ElasticOut:
        return 1 - elasticIn(1 - t, p);
    case EaseCurve::ElasticInOut:
        // Each half runs its curve at double speed, so the period is stretched by 1.5 to keep the
        // swings from getting too short.
        return t < 0.5 ? 0.5 * elasticIn(2 * t, p * 1.5) : 1 - 0.5 * elasticIn(2 - 2 * t, p * 1.5);
    }
    // Reached only for a value outside the enumerators, which then acts as linear.
    return t;
}

} // namespace

float easeValue(EaseCurve curve, float t, float parameter) {
    // The exponential and oscillating curves only approach their ends; pin them.
    if (t == 0 || t == 1) {
        return t;
    }
    return float(evaluate(curve, double(t), double(parameter)));
}

} // namespace sw
