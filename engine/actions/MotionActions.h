#pragma once

#include "actions/ActionInterval.h"
#include "base/Geometry.h"

namespace sw {

// To-actions end exactly on their end point. By-actions add their offset to whatever else
// moves the target meanwhile, so several of them (or a By-action and code that moves the
// node) combine.

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Point& position);
    MoveTo* clone() const override { return create(getDuration(), _end); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveTo(float duration, const Point& position) : ActionInterval(duration), _end(position) {}
    Point _start;
    Point _end;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Point& delta);
    MoveBy* clone() const override { return create(getDuration(), _delta); }
    MoveBy* reverse() const override { return create(getDuration(), -_delta); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveBy(float duration, const Point& delta) : ActionInterval(duration), _delta(delta) {}
    Point _delta;
    Point _start;
    Point _previous;
};

// Hops along the way: `jumps` arcs of `height` over the straight path.
class JumpTo : public ActionInterval {
public:
    static JumpTo* create(float duration, const Point& position, float height, int jumps);
    JumpTo* clone() const override { return create(getDuration(), _end, _height, _jumps); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    JumpTo(float duration, const Point& position, float height, int jumps)
        : ActionInterval(duration), _end(position), _height(height), _jumps(jumps) {}
    Point _start;
    Point _end;
    float _height;
    int _jumps;
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Point& delta, float height, int jumps);
    JumpBy* clone() const override { return create(getDuration(), _delta, _height, _jumps); }
    JumpBy* reverse() const override { return create(getDuration(), -_delta, _height, _jumps); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    JumpBy(float duration, const Point& delta, float height, int jumps)
        : ActionInterval(duration), _delta(delta), _height(height), _jumps(jumps) {}
    Point _delta;
    float _height;
    int _jumps;
    Point _start;
    Point _previous;
};

// A cubic curve from the start through two control points to the end.
struct BezierConfig {
    Point controlPoint1;
    Point controlPoint2;
    Point endPosition;
};

class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo* clone() const override { return create(getDuration(), _config); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    BezierTo(float duration, const BezierConfig& config) : ActionInterval(duration), _config(config) {}
    BezierConfig _config;
    Point _start;
};

// Control points and end relative to the start.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    BezierBy* clone() const override { return create(getDuration(), _config); }
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    BezierBy(float duration, const BezierConfig& config) : ActionInterval(duration), _config(config) {}
    BezierConfig _config;
    Point _start;
    Point _previous;
};

} // namespace sw
