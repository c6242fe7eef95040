/*
 * Implements the one-shot effects, each run through execute() when the action steps. Most act on
 * the current target, so they need a prior startWithTarget(); CallFunc uses only its stored
 * function. Show and Hide build each other as their reverse.
 */
#include "actions/InstantActions.h"

#include "base/RefHelpers.h"
#include "nodes/Node.h"

namespace sw {

Show* Show::create() {
    return autoreleased(new Show);
}
void Show::execute() {
    _target->setVisible(true);
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return autoreleased(new Hide);
}
void Hide::execute() {
    _target->setVisible(false);
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return autoreleased(new ToggleVisibility);
}
void ToggleVisibility::execute() {
    // Reads the state at execution time, so running it twice restores the visibility.
    _target->setVisible(!_target->isVisible());
}

Place* Place::create(const Point& position) {
    return autoreleased(new Place(position));
}
void Place::execute() {
    _target->setPosition(_position);
}

RemoveSelf* RemoveSelf::create() {
    return autoreleased(new RemoveSelf);
}
void RemoveSelf::execute() {
    // The removal can stop this very action and clear _target, so nothing may use the target after
    // this call.
    _target->removeFromParent(true);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    return autoreleased(new CallFunc(std::move(fn)));
}

void CallFunc::execute() {
    // Calling an empty std::function throws, so an action without a function just completes.
    if (_fn) {
        _fn();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return autoreleased(new CallFuncN(std::move(fn)));
}

void CallFuncN::execute() {
    if (_fn) {
        _fn(_target);
    }
}

} // namespace sw
