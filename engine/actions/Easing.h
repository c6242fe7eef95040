#pragma once

#include <cstdint>

namespace sw {

// Timing curves of the ease actions. Every curve maps 0 to 0 and 1 to 1 exactly; Back and
// Elastic leave [0, 1] on the way.
enum class EaseCurve : uint8_t {
    // Rate-based: t^rate and its mirror; the parameter is the rate.
    In,
    Out,
    InOut,
    BounceIn,
    BounceOut,
    BounceInOut,
    BackIn,
    BackOut,
    BackInOut,
    SineIn,
    SineOut,
    SineInOut,
    ExponentialIn,
    ExponentialOut,
    ExponentialInOut,
    // The parameter is the period of the oscillation.
    ElasticIn,
    ElasticOut,
    ElasticInOut,
};

// The curve played backwards in time: f(t) -> 1 - f(1 - t).
constexpr EaseCurve mirrorOf(EaseCurve curve) {
    switch (curve) {
    case EaseCurve::In:
        return EaseCurve::Out;
    case EaseCurve::Out:
        return EaseCurve::In;
    case EaseCurve::BounceIn:
        return EaseCurve::BounceOut;
    case EaseCurve::BounceOut:
        return EaseCurve::BounceIn;
    case EaseCurve::BackIn:
        return EaseCurve::BackOut;
    case EaseCurve::BackOut:
        return EaseCurve::BackIn;
    case EaseCurve::SineIn:
        return EaseCurve::SineOut;
    case EaseCurve::SineOut:
        return EaseCurve::SineIn;
    case EaseCurve::ExponentialIn:
        return EaseCurve::ExponentialOut;
    case EaseCurve::ExponentialOut:
        return EaseCurve::ExponentialIn;
    case EaseCurve::ElasticIn:
        return EaseCurve::ElasticOut;
    case EaseCurve::ElasticOut:
        return EaseCurve::ElasticIn;
    default:
        return curve;
    }
}

constexpr float defaultEaseParameter(EaseCurve curve) {
    switch (curve) {
    case EaseCurve::In:
    case EaseCurve::Out:
    case EaseCurve::InOut:
        return 2;
    case EaseCurve::ElasticIn:
    case EaseCurve::ElasticOut:
    case EaseCurve::ElasticInOut:
        return 0.3f;
    default:
        return 0;
    }
}

// The curve's value at t. Rate curves continue as odd functions outside [0, 1], so a rate
// ease nested inside a Back or Elastic one stays defined where those overshoot.
float easeValue(EaseCurve curve, float t, float parameter);

} // namespace sw
