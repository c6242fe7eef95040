#pragma once

#include <cstddef>

namespace sw {

class Action;
class Node;

// Runs the actions of every target. Targets are retained while they have actions; done
// actions are removed.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    // Removes one action with the tag (the first one added).
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // dt is already time-scaled.
    void update(float dt);

private:
    struct Impl;
    Impl* _impl;
};

} // namespace sw
