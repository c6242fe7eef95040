/*
 * Animates a node's scale, rotation and skew. Each start records the node's current values, and
 * each update computes the new value from that record and the progress, not from the previous
 * frame. Rounding therefore does not build up, but a change made to the same property by other
 * code during the run is overwritten.
 */
#include "actions/TransformActions.h"

#include "base/RefHelpers.h"
#include "nodes/Node.h"

#include <cmath>

namespace sw {

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    // std::lerp returns the end value exactly at t 1 and extrapolates when an ease leaves 0 to 1.
    _target->setScale(std::lerp(_startX, _endX, t), std::lerp(_startY, _endY, t));
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return autoreleased(new ScaleBy(duration, factorX, factorY));
}

ScaleBy* ScaleBy::reverse() const {
    // A zero factor has no reciprocal. Otherwise factors 2 and 4 reverse to 0.5 and 0.25.
    if (_factorX == 0 || _factorY == 0) {
        return nullptr;
    }
    return create(getDuration(), 1 / _factorX, 1 / _factorY);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleBy::update(float t) {
    // From scale 1.5 with factor 2, the end is 3 and the halfway value 2.25.
    _target->setScale(std::lerp(_startX, _startX * _factorX, t), std::lerp(_startY, _startY * _factorY, t));
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    // The remainder lies between -180 and 180. From 350 to 10 the difference is -340, which
    // becomes a turn of 20.
    _turn = std::remainder(_end - _start, 360.0f);
}

void RotateTo::update(float t) {
    // In that example the angle climbs towards 370, and the last update writes 10 instead.
    _target->setRotation(t == 1 ? _end : _start + _turn * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    // The delta is not reduced, so 720 makes two full turns.
    _target->setRotation(_start + _delta * t);
}

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    return autoreleased(new SkewTo(duration, skewX, skewY));
}

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getSkewX();
    _startY = target->getSkewY();
}

void SkewTo::update(float t) {
    _target->setSkewX(std::lerp(_startX, _endX, t));
    _target->setSkewY(std::lerp(_startY, _endY, t));
}

SkewBy* SkewBy::create(float duration, float deltaX, float deltaY) {
    return autoreleased(new SkewBy(duration, deltaX, deltaY));
}

void SkewBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getSkewX();
    _startY = target->getSkewY();
}

void SkewBy::update(float t) {
    // The offset is added to the starting skew, so running the action again skews further.
    _target->setSkewX(_startX + _deltaX * t);
    _target->setSkewY(_startY + _deltaY * t);
}

} // namespace sw
