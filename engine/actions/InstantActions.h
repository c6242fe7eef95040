#pragma once

#include "actions/ActionInstant.h"
#include "base/Geometry.h"

#include <functional>

namespace sw {

class Show : public ActionInstant {
public:
    static Show* create();
    void execute() override;
    Show* clone() const override { return create(); }
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void execute() override;
    Hide* clone() const override { return create(); }
    ActionInstant* reverse() const override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void execute() override;
    ToggleVisibility* clone() const override { return create(); }
    ToggleVisibility* reverse() const override { return create(); }
};

class Place : public ActionInstant {
public:
    static Place* create(const Point& position);
    void execute() override;
    Place* clone() const override { return create(_position); }

private:
    explicit Place(const Point& position) : _position(position) {}
    Point _position;
};

// Removes the target from its parent with cleanup, which stops every action of the target:
// a sequence that holds this stops here, and members after it do not run.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    void execute() override;
    RemoveSelf* clone() const override { return create(); }
};

// Calls a function; its own reverse.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    void execute() override;
    CallFunc* clone() const override { return create(_fn); }
    CallFunc* reverse() const override { return create(_fn); }

private:
    explicit CallFunc(std::function<void()> fn) : _fn(std::move(fn)) {}
    std::function<void()> _fn;
};

// Calls a function with the target as the sender; its own reverse.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    void execute() override;
    CallFuncN* clone() const override { return create(_fn); }
    CallFuncN* reverse() const override { return create(_fn); }

private:
    explicit CallFuncN(std::function<void(Node*)> fn) : _fn(std::move(fn)) {}
    std::function<void(Node*)> _fn;
};

} // namespace sw
