#pragma once

#include "base/Geometry.h"
#include "base/Ref.h"
#include "core/InputEvent.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sw {

class Node;
class Touch;

// Receives one kind of input from the event dispatcher. A listener is registered either
// bound to a node (delivered in drawing order, only while the node runs and is not
// paused) or with a fixed priority. It can be removed and registered again later.
class EventListener : public Ref {
public:
    enum class Kind { Touch, MultiTouch, Keyboard, Wheel };

    Kind getKind() const { return _kind; }
    // A disabled listener stays registered but receives nothing.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isRegistered() const { return _registered; }
    // The node it is bound to; null with a fixed priority or when not registered.
    Node* getNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }

protected:
    explicit EventListener(Kind kind) : _kind(kind) {}

private:
    friend class EventDispatcher;

    Kind _kind;
    bool _enabled = true;
    bool _registered = false;
    bool _paused = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
};

// One touch at a time: a touch whose began handler returns true is claimed, and only then
// does the listener see its moves, end or cancellation. A swallowing listener keeps a
// touch it claimed from every listener after it.
class TouchListener : public EventListener {
public:
    static TouchListener* create();

    void setSwallowing(bool swallow) { _swallowing = swallow; }
    bool isSwallowing() const { return _swallowing; }

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

private:
    TouchListener() : EventListener(Kind::Touch) {}

    bool _swallowing = false;
};

// Every touch that no one-at-a-time listener swallowed, as a list (pinch zoom).
class MultiTouchListener : public EventListener {
public:
    using Touches = std::vector<Touch*>;

    static MultiTouchListener* create();

    std::function<void(const Touches&)> onTouchesBegan;
    std::function<void(const Touches&)> onTouchesMoved;
    std::function<void(const Touches&)> onTouchesEnded;
    std::function<void(const Touches&)> onTouchesCancelled;

private:
    MultiTouchListener() : EventListener(Kind::MultiTouch) {}
};

class KeyboardListener : public EventListener {
public:
    static KeyboardListener* create();

    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;

private:
    KeyboardListener() : EventListener(Kind::Keyboard) {}
};

// Mouse wheel: steps > 0 turn away from the user; the location is the pointer's.
class WheelListener : public EventListener {
public:
    static WheelListener* create();

    std::function<void(const Point& location, float steps)> onWheel;

private:
    WheelListener() : EventListener(Kind::Wheel) {}
};

} // namespace sw
