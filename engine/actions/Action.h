#pragma once

#include "base/Ref.h"

namespace sw {

class Node;

// Something that changes a node over time. The action manager starts it on its target,
// steps it every frame with the time-scaled dt, and stops and drops it once it is done.
// create() functions return autoreleased actions; whoever runs or holds one retains it.
class Action : public Ref {
public:
    // An independent copy, autoreleased, not started.
    virtual Action* clone() const = 0;
    // The action that undoes this one, autoreleased; null when that makes no sense.
    virtual Action* reverse() const { return nullptr; }

    virtual void startWithTarget(Node* target);
    // Ends the run on the target; the target is null afterwards. Containers rely on that
    // to notice that they were stopped from inside a member's step.
    virtual void stop();
    virtual void step(float dt) = 0;
    // Progress from 0 (start) to 1 (end); eases may pass values outside that range.
    virtual void update(float t) {}
    virtual bool isDone() const = 0;

    // Endless actions report the length of one cycle.
    virtual float getDuration() const = 0;
    // Finite actions end by themselves and can be members of sequences, spawns and repeats.
    virtual bool isFinite() const { return true; }

    Node* getTarget() const { return _target; }
    // The node the action was last started on; kept after stop().
    Node* getOriginalTarget() const { return _originalTarget; }
    // Defaults to kInvalidTag.
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action();

    Node* _target = nullptr;
    Node* _originalTarget = nullptr;

private:
    int _tag;
};

} // namespace sw
