/*
 * Finishes in one step, marking itself done before its effect runs.
 */
#include "actions/ActionInstant.h"

namespace sw {

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float dt) {
    _done = true;
    update(1);
}

} // namespace sw
