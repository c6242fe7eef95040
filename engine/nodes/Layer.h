#pragma once

#include "nodes/Node.h"

namespace sw {

// A full-screen node: the design size as content size, positioned by its lower-left corner.
// It can take keyboard input.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return _keyboardEnabled; }

protected:
    Layer();

    bool _keyboardEnabled = false;
};

} // namespace sw
