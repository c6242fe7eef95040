#pragma once

#include "actions/Action.h"

namespace sw {

class ActionInterval;

// Plays an interval action faster or slower. The speed may change while it runs, so a
// Speed has no fixed length and is not a finite member for sequences.
class Speed : public Action {
public:
    // Null when the action is null; negative speeds count as 0 (frozen).
    static Speed* create(ActionInterval* action, float speed);
    ~Speed() override;

    Speed* clone() const override;
    Speed* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    bool isFinite() const override { return false; }
    // The inner duration at the current speed; infinite when frozen.
    float getDuration() const override;

    float getSpeed() const { return _speed; }
    void setSpeed(float speed);
    ActionInterval* getInnerAction() const { return _inner; }

private:
    Speed(ActionInterval* inner, float speed);

    ActionInterval* _inner;
    float _speed = 1;
};

} // namespace sw
