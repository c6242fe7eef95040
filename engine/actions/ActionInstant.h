#pragma once

#include "actions/Action.h"

namespace sw {

// An action that happens at once: its first step calls update(1), which calls execute().
// Subclasses override execute() (or update()), clone() and, when it means something,
// reverse().
class ActionInstant : public Action {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override { execute(); }
    bool isDone() const override { return _done; }
    float getDuration() const override { return 0; }

    virtual void execute() {}

private:
    bool _done = false;
};

} // namespace sw
