#pragma once

#include <cstddef>

namespace sw {

class Action;
class Node;

// Runs the actions of every target. Targets are retained while they have actions; done
// actions are stopped and removed.
//
// Re-entrancy: an action's step may remove its own target with cleanup, stop any action
// (its own included), pause targets or run new actions. Removed actions are stopped at
// once and released after the update; actions added during update() are first stepped by
// the next update().
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target. `paused` applies when the target has no actions yet;
    // otherwise the target keeps its paused state. An action runs on one target at a time.
    void addAction(Action* action, Node* target, bool paused);
    // Stops and removes the action; does nothing for an action that is not running.
    void removeAction(Action* action);
    // Removes one action with the tag (the first one added).
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    // The first action added with the tag, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every action of every unpaused target, targets in the order they got their
    // first action, actions in the order added. dt is already time-scaled.
    void update(float dt);

private:
    struct Impl;
    Impl* _impl;
};

} // namespace sw
