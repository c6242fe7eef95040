#pragma once

namespace sw {

class Node;

// Delivers touches, keys and wheel steps to listeners. Listeners bound to a node are
// paused and resumed with it and removed when it dies.
// (Contract used by Node; the listener and dispatch interface is added with the
// implementation.)
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    void pauseEventListenersForTarget(Node* target);
    void resumeEventListenersForTarget(Node* target);
    void removeEventListenersForTarget(Node* target);
};

} // namespace sw
