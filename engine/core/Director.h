#pragma once

namespace sw {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;

// The one director of the process: the scene stack, the frame loop and the services every
// node reaches.
// (Contract used by Node; the scene stack, view and loop are added with the implementation.)
class Director {
public:
    static Director* getInstance();

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;
    Scene* getRunningScene() const;
};

} // namespace sw
