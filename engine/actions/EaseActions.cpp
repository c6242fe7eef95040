/*
 * Drives an inner action through a bent clock. The wrapper counts the time itself and passes only
 * the eased progress to the inner update(); the inner step() is not called, so the inner elapsed
 * time and done flag do not advance. Start and stop are forwarded, and the inner action is
 * retained for the wrapper's lifetime.
 */
#include "actions/EaseActions.h"

#include "base/RefHelpers.h"

namespace sw {

ActionEase::ActionEase(ActionInterval* inner) : ActionInterval(inner->getDuration()), _inner(inner) {
    _inner->retain();
}

ActionEase::~ActionEase() {
    _inner->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    // Forwards the stop only while running, so a repeated stop() does not reach the inner action
    // again.
    if (_target) {
        _inner->stop();
    }
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    _inner->update(ease(t));
}

template <EaseCurve Curve>
Ease<Curve>::Ease(ActionInterval* inner, float parameter)
    : ActionEase(inner), _parameter(parameter > 0 ? parameter : defaultEaseParameter(Curve)) {}

template <EaseCurve Curve> Ease<Curve>* Ease<Curve>::create(ActionInterval* action, float parameter) {
    if (!action) {
        return nullptr;
    }
    return autoreleased(new Ease(action, parameter));
}

template <EaseCurve Curve> Ease<Curve>* Ease<Curve>::clone() const {
    return create(_inner->clone(), _parameter);
}

template <EaseCurve Curve> ActionEase* Ease<Curve>::reverse() const {
    ActionInterval* back = _inner->reverse();
    // Reversing the inner action alone would keep the easing at the wrong end, so the curve is
    // mirrored too: In becomes Out with the same parameter.
    return back ? Ease<mirrorOf(Curve)>::create(back, _parameter) : nullptr;
}

// The header declares these instantiations extern and the member bodies live here, so a new curve
// needs a line in both places.
template class Ease<EaseCurve::In>;
template class Ease<EaseCurve::Out>;
template class Ease<EaseCurve::InOut>;
template class Ease<EaseCurve::BounceIn>;
template class Ease<EaseCurve::BounceOut>;
template class Ease<EaseCurve::BounceInOut>;
template class Ease<EaseCurve::BackIn>;
template class Ease<EaseCurve::BackOut>;
template class Ease<EaseCurve::BackInOut>;
template class Ease<EaseCurve::SineIn>;
template class Ease<EaseCurve::SineOut>;
template class Ease<EaseCurve::SineInOut>;
template class Ease<EaseCurve::ExponentialIn>;
template class Ease<EaseCurve::ExponentialOut>;
template class Ease<EaseCurve::ExponentialInOut>;
template class Ease<EaseCurve::ElasticIn>;
template class Ease<EaseCurve::ElasticOut>;
template class Ease<EaseCurve::ElasticInOut>;

} // namespace sw
