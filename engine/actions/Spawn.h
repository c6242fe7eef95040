#pragma once

#include "actions/ActionInterval.h"

#include <cstdint>
#include <vector>

namespace sw {

// Runs its members at the same time; the duration is the longest of theirs. A shorter
// member runs at its own pace and is stopped when it ends; the longest ones are stopped
// with the spawn. Null and endless members are left out.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<Action*>& actions);
    ~Spawn() override;

    Spawn* clone() const override;
    // Shorter members are delayed in the reverse so that it mirrors the original in time.
    // Null when a member has no reverse.
    Spawn* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    const std::vector<Action*>& getActions() const { return _members; }

private:
    explicit Spawn(std::vector<Action*> members);

    enum class State : uint8_t { Waiting, Running, Finished };

    std::vector<Action*> _members;
    std::vector<State> _states;
};

} // namespace sw
