/*
 * Plays its members in order on one target by mapping the overall progress to a time and that time
 * to a member. _starts holds each member's offset, while _current and _entered tell which member
 * is active and whether it has been started. An update first completes every member the time has
 * passed, then advances the one it falls in. Movement through the list is forward only until the
 * next start. Any member call may stop the whole sequence, so _target is tested after such calls.
 */
#include "actions/Sequence.h"

#include "base/RefHelpers.h"

#include <algorithm>

namespace sw {

namespace {

// Keeps the given order and drops entries that have no end to wait for.
std::vector<Action*> finiteMembers(const std::vector<Action*>& actions) {
    std::vector<Action*> members;
    for (Action* action : actions) {
        if (action && action->isFinite()) {
            members.push_back(action);
        }
    }
    return members;
}

float totalDuration(const std::vector<Action*>& members) {
    double total = 0;
    for (Action* member : members) {
        total += double(member->getDuration());
    }
    return float(total);
}

} // namespace

// The base computes the total before the vector is moved into _members. Lengths 1, 0 and 2 give
// starts 0, 1 and 1 and a total of 3.
Sequence::Sequence(std::vector<Action*> members)
    : ActionInterval(totalDuration(members)), _members(std::move(members)) {
    double start = 0;
    for (Action* member : _members) {
        member->retain();
        _starts.push_back(start);
        start += double(member->getDuration());
    }
}

Sequence::~Sequence() {
    for (Action* member : _members) {
        member->release();
    }
}

Sequence* Sequence::create(const std::vector<Action*>& actions) {
    return autoreleased(new Sequence(finiteMembers(actions)));
}

Sequence* Sequence::clone() const {
    std::vector<Action*> copies;
    for (Action* member : _members) {
        copies.push_back(member->clone());
    }
    return create(copies);
}

// Both the order and each member are reversed; one member without a reverse makes the whole result
// null.
Sequence* Sequence::reverse() const {
    std::vector<Action*> reversed;
    for (auto it = _members.rbegin(); it != _members.rend(); ++it) {
        Action* member = (*it)->reverse();
        if (!member) {
            return nullptr;
        }
        reversed.push_back(member);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _entered = false;
}

void Sequence::stop() {
    if (_entered) {
        // Cleared first, so a stop call coming back from the member does not stop it twice.
        _entered = false;
        _members[_current]->stop();
    }
    ActionInterval::stop();
}

bool Sequence::enterCurrent() {
    if (!_entered) {
        _entered = true;
        Action* member = _members[_current];
        member->startWithTarget(_target);
        // An instant member has no progress to map, so it completes on entry, and update skips it
        // from then on.
        if (member->getDuration() <= 0) {
            member->update(1);
        }
    }
    return _target != nullptr;
}

void Sequence::update(float t) {
    if (_members.empty()) {
        return;
    }
    double time = double(t) * double(getDuration());
    std::size_t last = _members.size() - 1;
    // The last member is never left here. With lengths 1 and 2 and t 0.5, time is 1.5: the first
    // is completed and the second gets 0.5 / 2 = 0.25. At t >= 1 all earlier members finish even
    // if rounding leaves time just short of a start.
    while (_current < last && (t >= 1 || time >= _starts[_current + 1])) {
        if (!enterCurrent()) {
            return;
        }
        Action* member = _members[_current];
        // Brings the member to its exact end even when a long frame jumps past it.
        if (member->getDuration() > 0) {
            member->update(1);
            if (!_target) {
                return;
            }
        }
        _entered = false;
        member->stop();
        ++_current;
        if (!_target) {
            return;
        }
    }
    if (!enterCurrent()) {
        return;
    }
    Action* member = _members[_current];
    double duration = double(member->getDuration());
    if (duration <= 0) {
        return;
    }
    double local = (time - _starts[_current]) / duration;
    if (_current > 0) {
        local = std::max(local, 0.0);
    }
    member->update(t == 1 && _current == last ? 1.0f : float(local));
}

} // namespace sw
