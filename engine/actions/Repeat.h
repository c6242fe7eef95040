#pragma once

#include "actions/ActionInterval.h"

namespace sw {

// Runs a finite action a number of times; the duration is the product. Each run starts
// the action afresh on the target.
class Repeat : public ActionInterval {
public:
    // Null when the action is null or endless; negative counts run nothing.
    static Repeat* create(Action* action, int times);
    ~Repeat() override;

    Repeat* clone() const override;
    Repeat* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    Action* getInnerAction() const { return _inner; }
    int getTimes() const { return _times; }

private:
    Repeat(Action* inner, int times);
    // Starts the current run if needed; false when the repeat was stopped meanwhile.
    bool enterRun();
    bool finishRun();

    Action* _inner;
    int _times;
    int _run = 0;
    bool _running = false;
};

// Runs an interval action again and again; it never ends by itself. The time a run
// overshoots its end is carried into the next run.
class RepeatForever : public Action {
public:
    // Null when the action is null.
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    bool isFinite() const override { return false; }
    float getDuration() const override;

    ActionInterval* getInnerAction() const { return _inner; }

private:
    explicit RepeatForever(ActionInterval* inner);

    ActionInterval* _inner;
};

} // namespace sw
