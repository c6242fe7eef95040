#pragma once

#include "actions/ActionInterval.h"

#include <vector>

namespace sw {

// Runs its members one after another; the duration is the sum of theirs. Null and endless
// members are left out (an empty sequence completes on its first step). A member is started
// when the sequence reaches it and stopped when the sequence moves past it; the last one is
// stopped with the sequence.
//
// Eases may drive a sequence outside [0, 1] or backwards: the first member sees times below
// 0 and the last one times above 1, but the sequence never returns to a member it has left;
// the current member is held at its start instead.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<Action*>& actions);
    ~Sequence() override;

    Sequence* clone() const override;
    // Null when a member has no reverse.
    Sequence* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    const std::vector<Action*>& getActions() const { return _members; }

private:
    explicit Sequence(std::vector<Action*> members);
    // Starts the current member on first arrival (an instant member runs there and then);
    // false when the sequence was stopped meanwhile.
    bool enterCurrent();

    std::vector<Action*> _members;
    std::vector<double> _starts;
    std::size_t _current = 0;
    bool _entered = false;
};

} // namespace sw
