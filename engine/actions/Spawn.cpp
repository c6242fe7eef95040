/*
 * Runs several members side by side on one target, stretching the overall progress to each
 * member's own length. Every member moves from Waiting to Running in the first update that reaches
 * it, and shorter ones go on to Finished when their time is up. Members of full length stay
 * Running until stop() ends them. A member may stop the whole spawn during its update, which shows
 * as a null _target and ends the loop.
 */
#include "actions/Spawn.h"

#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "base/RefHelpers.h"

#include <algorithm>

namespace sw {

namespace {

std::vector<Action*> finiteMembers(const std::vector<Action*>& actions) {
    std::vector<Action*> members;
    for (Action* action : actions) {
        if (action && action->isFinite()) {
            members.push_back(action);
        }
    }
    return members;
}

float longestDuration(const std::vector<Action*>& members) {
    float longest = 0;
    for (Action* member : members) {
        longest = std::max(longest, member->getDuration());
    }
    return longest;
}

} // namespace

// The length is taken before the vector is moved. _states is sized from _members, so _members must
// stay declared ahead of it.
Spawn::Spawn(std::vector<Action*> members)
    : ActionInterval(longestDuration(members)), _members(std::move(members)),
      _states(_members.size(), State::Waiting) {
    for (Action* member : _members) {
        member->retain();
    }
}

Spawn::~Spawn() {
    for (Action* member : _members) {
        member->release();
    }
}

Spawn* Spawn::create(const std::vector<Action*>& actions) {
    return autoreleased(new Spawn(finiteMembers(actions)));
}

Spawn* Spawn::clone() const {
    std::vector<Action*> copies;
    for (Action* member : _members) {
        copies.push_back(member->clone());
    }
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<Action*> reversed;
    for (Action* member : _members) {
        Action* back = member->reverse();
        if (!back) {
            return nullptr;
        }
        // With a spawn of 3 and a member of 1, the lag is 2: the reversed member waits 2 and then
        // plays, because the original ended 2 before the spawn did.
        float lag = getDuration() - member->getDuration();
        reversed.push_back(lag > 0 ? Sequence::create({DelayTime::create(lag), back}) : back);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(_states.begin(), _states.end(), State::Waiting);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < _members.size(); ++i) {
        if (_states[i] == State::Running) {
            // Marked before the call, so a nested stop passes over this member.
            _states[i] = State::Finished;
            _members[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    float duration = getDuration();
    for (std::size_t i = 0; i < _members.size(); ++i) {
        // A finished member stays finished for this run, even if an ease moves progress backwards.
        if (_states[i] == State::Finished) {
            continue;
        }
        Action* member = _members[i];
        if (_states[i] == State::Waiting) {
            _states[i] = State::Running;
            member->startWithTarget(_target);
        }
        float own = member->getDuration();
        // A full-length member gets t unchanged, including values outside 0 to 1 that an ease may
        // produce.
        if (own >= duration) {
            member->update(t);
        } else {
            // With a spawn of 4 and a member of 1, t 0.2 gives 0.8, and t 0.25 gives 1 and ends
            // it. A zero-length member goes straight to 1, which also avoids dividing by zero.
            float local = own > 0 ? float(double(t) * duration / own) : 1.0f;
            bool ends = local >= 1 || t >= 1;
            member->update(ends ? 1.0f : local);
            // If the update stopped the spawn, stop() has already stopped this member.
            if (ends && _target) {
                _states[i] = State::Finished;
                member->stop();
            }
        }
        if (!_target) {
            return;
        }
    }
}

} // namespace sw
