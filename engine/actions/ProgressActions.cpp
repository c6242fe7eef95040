/*
 * Animates a progress timer's percentage by linear interpolation between two values. Starting
 * resolves the target to a timer and caches the pointer, and each update writes through that
 * pointer or does nothing if it is null.
 */
#include "actions/ProgressActions.h"

#include "base/Macros.h"
#include "base/RefHelpers.h"
#include "nodes/ProgressTimer.h"

#include <cmath>

namespace sw {

namespace {

ProgressTimer* asTimer(Node* target) {
    // The cast yields null for a node of another type, so update needs only a null test on each
    // frame.
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    SW_CONTENT_ERROR(timer != nullptr);
    return timer;
}

} // namespace

ProgressTo* ProgressTo::create(float duration, float percentage) {
    return autoreleased(new ProgressTo(duration, percentage));
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _timer = asTimer(target);
    // Read at every start, so a restarted action sets out from whatever the timer shows by then.
    _from = _timer ? _timer->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    if (_timer) {
        _timer->setPercentage(std::lerp(_from, _to, t));
    }
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return autoreleased(new ProgressFromTo(duration, fromPercentage, toPercentage));
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _timer = asTimer(target);
}

void ProgressFromTo::update(float t) {
    if (_timer) {
        _timer->setPercentage(std::lerp(_from, _to, t));
    }
}

} // namespace sw
