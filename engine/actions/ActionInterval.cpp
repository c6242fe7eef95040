#include "actions/ActionInterval.h"

#include <algorithm>

namespace sw {

namespace {

// Frame times are floats: sixty steps of 1/60 or twenty-five of 0.04 must land on 1 s
// and not leave a sliver for one more frame.
bool reached(double elapsed, float duration) {
    return elapsed + 1e-6 * std::max(1.0, double(duration)) >= double(duration);
}

} // namespace

ActionInterval::ActionInterval(float duration) {
    setDuration(duration);
}

void ActionInterval::setDuration(float duration) {
    _duration = std::max(0.0f, duration);
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _done = false;
}

void ActionInterval::step(float dt) {
    _elapsed += double(dt);
    if (reached(_elapsed, _duration)) {
        _done = true;
        update(1);
        return;
    }
    update(std::clamp(float(_elapsed / double(_duration)), 0.0f, 1.0f));
}

} // namespace sw
