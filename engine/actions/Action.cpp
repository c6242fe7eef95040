/*
 * Tracks an action's target: starting sets both pointers, stopping clears only the current one.
 */
#include "actions/Action.h"

#include "nodes/Node.h"

namespace sw {

Action::Action() : _tag(kInvalidTag) {}

void Action::startWithTarget(Node* target) {
    _target = target;
    _originalTarget = target;
}

void Action::stop() {
    _target = nullptr;
}

} // namespace sw
