#pragma once

#include "core/InputEvent.h"
#include "nodes/Node.h"

namespace sw {

class KeyboardListener;

// A full-screen node: the design size as content size, positioned by its lower-left corner.
// It can take keyboard input, which reaches it only while it runs.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    ~Layer() override;

    // Adds or removes a keyboard listener bound to this layer that calls the hooks below.
    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return _keyboardEnabled; }

    virtual void onKeyPressed(KeyCode code) {}
    virtual void onKeyReleased(KeyCode code) {}

protected:
    Layer();

    bool _keyboardEnabled = false;
    KeyboardListener* _keyboardListener = nullptr;
};

} // namespace sw
