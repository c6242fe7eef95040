/*
 * Plays an inner action over and over, either a fixed number of times or without end. The counted
 * form is driven by a progress value, which it turns into a run index and a local progress for the
 * inner action. The endless form is driven by time steps and restarts the inner action when it is
 * done. Both retain the inner action for their lifetime. Since an inner call may stop the outer
 * action, the code tests _target again after such calls before going on.
 */
#include "actions/Repeat.h"

#include "base/RefHelpers.h"

#include <algorithm>

namespace sw {

// The base is initialised before _inner, so the duration comes from the parameter. An inner length
// of 0.5 run 3 times gives 1.5.
Repeat::Repeat(Action* inner, int times)
    : ActionInterval(float(double(inner->getDuration()) * std::max(times, 0))), _inner(inner),
      _times(std::max(times, 0)) {
    _inner->retain();
}

Repeat::~Repeat() {
    _inner->release();
}

Repeat* Repeat::create(Action* action, int times) {
    if (!action || !action->isFinite()) {
        return nullptr;
    }
    return autoreleased(new Repeat(action, times));
}

Repeat* Repeat::clone() const {
    return create(_inner->clone(), _times);
}

Repeat* Repeat::reverse() const {
    Action* back = _inner->reverse();
    return back ? create(back, _times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _run = 0;
    _running = false;
}

void Repeat::stop() {
    if (_running) {
        // Cleared before the call, so a nested stop finds no run to stop a second time.
        _running = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

bool Repeat::enterRun() {
    if (!_running) {
        _running = true;
        _inner->startWithTarget(_target);
    }
    return _target != nullptr;
}

bool Repeat::finishRun() {
    if (!enterRun()) {
        return false;
    }
    _inner->update(1);
    // The update may have stopped the repeat, and stop() has then already stopped the inner
    // action.
    if (!_target) {
        return false;
    }
    _running = false;
    _inner->stop();
    ++_run;
    return _target != nullptr;
}

void Repeat::update(float t) {
    double length = double(_inner->getDuration());
    // Division by the length is impossible here, so all remaining runs happen in one update. _run
    // then equals _times, and later updates do nothing.
    if (length <= 0) {
        while (_run < _times) {
            if (!finishRun()) {
                return;
            }
        }
        return;
    }
    double time = double(t) * double(getDuration());
    // Finishes each run that has been passed except the last, which stays open until stop(). With
    // length 0.5, 3 runs and t 0.8, time is 1.2: two runs finish and the third gets (1.2 - 1.0) /
    // 0.5 = 0.4. Testing t >= 1 as well keeps rounding in the product from leaving a run behind.
    while (_run + 1 < _times && (t >= 1 || time >= (_run + 1) * length)) {
        if (!finishRun()) {
            return;
        }
    }
    // With a count of zero no run is ever entered.
    if (_run >= _times || !enterRun()) {
        return;
    }
    double local = (time - _run * length) / length;
    // Only the first run may see negative progress; a later one is held at its start when time
    // moves backwards.
    if (_run > 0) {
        local = std::max(local, 0.0);
    }
    // An exact 1 lets the inner action land on its end value without rounding error.
    _inner->update(t == 1 ? 1.0f : float(local));
}

RepeatForever::RepeatForever(ActionInterval* inner) : _inner(inner) {
    _inner->retain();
}

RepeatForever::~RepeatForever() {
    _inner->release();
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    return autoreleased(new RepeatForever(action));
}

RepeatForever* RepeatForever::clone() const {
    return create(_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? create(back) : nullptr;
}

float RepeatForever::getDuration() const {
    return _inner->getDuration();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (_target) {
        _inner->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    _inner->step(dt);
    // One restart per step: a zero-length action runs once a frame instead of spinning.
    if (_target && _inner->isDone()) {
        // Taken before the restart, so it measures the finished run. A run of length 1 that has
        // reached 1.25 hands 0.25 to the next.
        double excess = _inner->getElapsed() - double(_inner->getDuration());
        _inner->stop();
        if (!_target) {
            return;
        }
        _inner->startWithTarget(_target);
        if (excess > 0 && _inner->getDuration() > 0) {
            _inner->step(float(excess));
        }
    }
}

} // namespace sw
