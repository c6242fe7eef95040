/*
 * Scales the time steps passed to a retained inner action, which keeps the elapsed time and
 * decides when it is done. A new speed therefore affects only later steps.
 */
#include "actions/Speed.h"

#include "actions/ActionInterval.h"
#include "base/RefHelpers.h"

#include <algorithm>
#include <limits>

namespace sw {

Speed::Speed(ActionInterval* inner, float speed) : _inner(inner) {
    _inner->retain();
    setSpeed(speed);
}

Speed::~Speed() {
    _inner->release();
}

Speed* Speed::create(ActionInterval* action, float speed) {
    if (!action) {
        return nullptr;
    }
    return autoreleased(new Speed(action, speed));
}

Speed* Speed::clone() const {
    return create(_inner->clone(), _speed);
}

Speed* Speed::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? create(back, _speed) : nullptr;
}

void Speed::setSpeed(float speed) {
    // Zero as the first argument also turns a NaN into 0, since the comparison with it is false.
    _speed = std::max(0.0f, speed);
}

float Speed::getDuration() const {
    return _speed > 0 ? _inner->getDuration() / _speed : std::numeric_limits<float>::infinity();
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Speed::stop() {
    // Without a target the inner action is not running through this one, so it is left alone.
    if (_target) {
        _inner->stop();
    }
    Action::stop();
}

void Speed::step(float dt) {
    // At speed 2 a step of 0.1 advances the inner action by 0.2; at 0 it advances by nothing.
    _inner->step(dt * _speed);
}

bool Speed::isDone() const {
    return _inner->isDone();
}

} // namespace sw
