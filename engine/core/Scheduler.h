#pragma once

#include <climits>
#include <functional>
#include <string>

namespace sw {

class ActionManager;
class Node;
class Ref;

// Per-frame updates and keyed timers. Every dt it hands out is multiplied by the time
// scale. Keyed callbacks retain their target until they are unscheduled (so a non-node
// object stays alive while it is scheduled); per-node updates do not retain (the node's
// destructor unschedules them).
//
// A frame runs the per-node updates (lower priority first, then in order of scheduling),
// then the keyed timers (in order of scheduling), then the action manager. Anything
// scheduled during a frame's update first runs in the next frame. A timer waits `delay`
// (when positive) or else `interval` before its first run, then `interval` between runs,
// runs at most once per frame and gets the time since its previous run (or since it was
// scheduled). Pausing is per target: `paused` pauses the whole target, and schedules added
// to a paused target start paused.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // `repeat` extra runs after the first (REPEAT_FOREVER for endless); interval 0 = every
    // frame; `delay` before the first run. A key already scheduled for the target only has
    // its interval updated.
    void schedule(Callback callback, Ref* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback callback, Ref* target, float interval, bool paused, const std::string& key);
    // Safe to call from inside the callback being unscheduled.
    void unschedule(const std::string& key, Ref* target);
    // Keyed callbacks and, for a node, its update.
    void unscheduleAllForTarget(Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;

    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(Node* target);

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    void setTimeScale(float scale);
    float getTimeScale() const;

    // Runs one frame: updates, timers and the action manager, all with dt × time scale.
    void update(float dt);
    // The director wires its action manager here; null runs no actions.
    void setActionManager(ActionManager* actionManager);

    // Drops every schedule (tests, director reset).
    void unscheduleAll();

private:
    struct Impl;
    Impl* _impl;
};

} // namespace sw
