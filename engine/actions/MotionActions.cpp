/*
 * Moves a node along a line, a series of hops or a cubic curve. The To variants compute an
 * absolute position from the captured start, overwriting whatever else moved the node. The By
 * variants compute an offset and go through placeRelative(), which lets several of them run on one
 * node and add up. Both need startWithTarget() first to capture the starting point.
 */
#include "actions/MotionActions.h"

#include "base/RefHelpers.h"
#include "nodes/Node.h"

#include <cmath>

namespace sw {

namespace {

// std::lerp is exact at both ends, which the To-actions promise.
Point lerp(const Point& a, const Point& b, float t) {
    return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t)};
}

// Each hop is a parabola that is 0 at both ends and peaks at the full height. With 2 jumps, t =
// 0.25 gives phase 0.5 and 4 * 0.5 * 0.5 = 1 times the height; t = 1 gives phase 0, so the node
// lands.
float jumpHeight(float t, float height, int jumps) {
    if (jumps <= 0) {
        return 0;
    }
    float phase = std::fmod(t * float(jumps), 1.0f);
    return height * 4 * phase * (1 - phase);
}

// Bernstein form: the four weights sum to 1, with only p0 left at t = 0 and only p3 at t = 1.
Point cubic(const Point& p0, const Point& p1, const Point& p2, const Point& p3, float t) {
    float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

// Moves the target to start + offset, first taking in what else moved it since last time.
void placeRelative(Node* target, Point& start, Point& previous, const Point& offset) {
    // If this action last put x at 10 and it is now 13, something else added 3, so start shifts by
    // 3. With start 0 and a new offset of 20, x becomes 23.
    start += target->getPosition() - previous;
    previous = start + offset;
    target->setPosition(previous);
}

} // namespace

MoveTo* MoveTo::create(float duration, const Point& position) {
    return autoreleased(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void MoveTo::update(float t) {
    _target->setPosition(lerp(_start, _end, t));
}

MoveBy* MoveBy::create(float duration, const Point& delta) {
    return autoreleased(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both must match the current position, or the first update would take the difference for
    // outside movement.
    _start = _previous = target->getPosition();
}

void MoveBy::update(float t) {
    placeRelative(_target, _start, _previous, _delta * t);
}

JumpTo* JumpTo::create(float duration, const Point& position, float height, int jumps) {
    return autoreleased(new JumpTo(duration, position, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void JumpTo::update(float t) {
    Point p = lerp(_start, _end, t);
    // The hop is added on top of the straight path, so it does not change where the move ends.
    p.y += jumpHeight(t, _height, _jumps);
    _target->setPosition(p);
}

JumpBy* JumpBy::create(float duration, const Point& delta, float height, int jumps) {
    return autoreleased(new JumpBy(duration, delta, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

void JumpBy::update(float t) {
    Point offset = _delta * t;
    offset.y += jumpHeight(t, _height, _jumps);
    placeRelative(_target, _start, _previous, offset);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return autoreleased(new BezierTo(duration, config));
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void BezierTo::update(float t) {
    // The control points are absolute positions here, in the same space as the captured start.
    _target->setPosition(cubic(_start, _config.controlPoint1, _config.controlPoint2, _config.endPosition, t));
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return autoreleased(new BezierBy(duration, config));
}

BezierBy* BezierBy::reverse() const {
    const Point& end = _config.endPosition;
    // Walks the same curve from its far end: the control points swap and are measured from the old
    // end. On one axis, controls 2 and 7 with end 10 become -3 and -8 with end -10.
    return create(getDuration(), {_config.controlPoint2 - end, _config.controlPoint1 - end, -end});
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

void BezierBy::update(float t) {
    // The configured points are offsets from the start, so the curve is evaluated from a default
    // Point and added to the start afterwards.
    placeRelative(_target, _start, _previous,
                  cubic(Point(), _config.controlPoint1, _config.controlPoint2, _config.endPosition, t));
}

} // namespace sw
