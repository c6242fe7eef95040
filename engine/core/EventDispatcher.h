#pragma once

#include "base/Geometry.h"
#include "core/InputEvent.h"

#include <cstddef>

namespace sw {

class EventListener;
class Node;

// Delivers touches, keys and wheel steps to listeners. Listeners bound to a node are
// paused and resumed with it and removed when it dies.
//
// Order: fixed priorities below zero (lowest first), then listeners bound to nodes of the
// running scene in drawing order, topmost first (the reverse of the visit order; several
// on one node in the order they were added), then fixed priorities above zero. Touches go
// to the one-at-a-time listeners first and then, unless one swallowed them, to the
// multi-touch ones. A listener removed while an event is delivered gets no more of it; one
// added meanwhile waits for the next event. A one-at-a-time listener that is paused or
// removed, or whose node leaves the scene, while it holds touches hears each of them
// cancelled at once and lets go of it; the touch lives on for any other claimers.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The dispatcher retains the listener until it is removed.
    void addListenerForNode(EventListener* listener, Node* node);
    // `priority` must not be 0, which stands for the scene graph.
    void addListenerWithPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeAllEventListeners();
    std::size_t getListenerCount() const;

    void pauseEventListenersForTarget(Node* target);
    void resumeEventListenersForTarget(Node* target);
    void removeEventListenersForTarget(Node* target);

    // Delivered at once, in design coordinates. A began for an id that is already down
    // cancels the old touch first; moves and ends of unknown ids are ignored.
    void touchBegan(int id, const Point& location);
    void touchMoved(int id, const Point& location);
    void touchEnded(int id, const Point& location);
    void touchCancelled(int id, const Point& location);
    std::size_t getActiveTouchCount() const;
    void keyPressed(KeyCode code);
    void keyReleased(KeyCode code);
    void wheel(const Point& location, float steps);
    // Any of the above; Quit ends the director.
    void dispatchInput(const InputEvent& event);

private:
    struct Impl;
    Impl* _impl;
};

} // namespace sw
