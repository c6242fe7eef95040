/*
 * Declares interval actions that change a node's scale, rotation and skew, in forms that go to a
 * value or change by an amount. Parameters are fixed at construction, while the start fields are
 * filled by startWithTarget, so update depends on a start having come first. Clones are built from
 * the parameters alone and carry over no running state. The relative forms can build a reverse
 * from their own parameters; the others define none, as their starting value is known only once
 * they run.
 */
#pragma once

#include "actions/ActionInterval.h"

namespace sw {

// Scale, rotation and skew. To-actions end exactly on their values.

class ScaleTo : public ActionInterval {
public:
    // One value for both axes, forwarded to the overload below.
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override { return create(getDuration(), _endX, _endY); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(float duration, float scaleX, float scaleY)
        : ActionInterval(duration), _endX(scaleX), _endY(scaleY) {}
    float _endX;
    float _endY;
    // Placeholder until startWithTarget reads the node's scale.
    float _startX = 1;
    float _startY = 1;
};

// Multiplies the scale.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor) { return create(duration, factor, factor); }
    static ScaleBy* create(float duration, float factorX, float factorY);
    ScaleBy* clone() const override { return create(getDuration(), _factorX, _factorY); }
    // Null for a zero factor.
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleBy(float duration, float factorX, float factorY)
        : ActionInterval(duration), _factorX(factorX), _factorY(factorY) {}
    // Multipliers on the scale found at the start: 1 leaves an axis as it is, and 0 shrinks it to
    // nothing and rules out a reverse.
    float _factorX;
    float _factorY;
    float _startX = 1;
    float _startY = 1;
};

// Turns the short way round and ends on the angle itself (not on a multiple of 360 away).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override { return create(getDuration(), _end); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(float duration, float degrees) : ActionInterval(duration), _end(degrees) {}
    // Kept as given, without wrapping, because the node receives this very number at the end.
    float _end;
    float _start = 0;
    // Signed degrees from _start to the end angle by the shorter way, worked out at each start.
    float _turn = 0;
};

// Turns by a signed amount from the angle found at the start; amounts beyond 360 give several
// turns.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override { return create(getDuration(), _delta); }
    // Negating the amount is enough: played after the original, it turns the node back to where it
    // began.
    RotateBy* reverse() const override { return create(getDuration(), -_delta); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), _delta(degrees) {}
    float _delta;
    float _start = 0;
};

// Takes both skew angles from their values at the start to the given ones; an axis that should not
// change must be given its current value.
class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float skewX, float skewY);
    SkewTo* clone() const override { return create(getDuration(), _endX, _endY); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    SkewTo(float duration, float skewX, float skewY) : ActionInterval(duration), _endX(skewX), _endY(skewY) {}
    float _endX;
    float _endY;
    float _startX = 0;
    float _startY = 0;
};

// Adds an offset to each skew angle found at the start; an offset of 0 holds that axis at its
// starting value.
class SkewBy : public ActionInterval {
public:
    static SkewBy* create(float duration, float deltaX, float deltaY);
    SkewBy* clone() const override { return create(getDuration(), _deltaX, _deltaY); }
    SkewBy* reverse() const override { return create(getDuration(), -_deltaX, -_deltaY); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    SkewBy(float duration, float deltaX, float deltaY)
        : ActionInterval(duration), _deltaX(deltaX), _deltaY(deltaY) {}
    float _deltaX;
    float _deltaY;
    float _startX = 0;
    float _startY = 0;
};

} // namespace sw
