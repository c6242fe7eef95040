#pragma once

#include "actions/Action.h"

namespace sw {

// An action that lasts a fixed time. Each step adds dt to the elapsed time and calls
// update(elapsed / duration) clamped to [0, 1]; the step that reaches the duration calls
// update(1) exactly, and a duration of 0 completes on the first step. Subclasses override
// update(), startWithTarget() (calling this one first), clone() and reverse().
class ActionInterval : public Action {
public:
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _done; }
    float getDuration() const override { return _duration; }
    // Time stepped since the start; may exceed the duration by the last step's excess.
    double getElapsed() const { return _elapsed; }

protected:
    // Negative and NaN durations count as 0.
    explicit ActionInterval(float duration);
    void setDuration(float duration);

private:
    float _duration = 0;
    double _elapsed = 0;
    bool _done = false;
};

} // namespace sw
