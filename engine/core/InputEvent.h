#pragma once

#include "base/Geometry.h"

#include <vector>

namespace sw {

// Key codes the game listens for. The back key (Escape/Backspace on the desktop) is 6.
enum class KeyCode : int {
    None = 0,
    Back = 6,
    Enter = 35,
    Space = 59,
    Left = 26,
    Right = 27,
    Up = 28,
    Down = 29,
    F = 129,
    P = 139,
};

// One input event in design coordinates (y up). The desktop backend produces them from
// window events; scripts and tests can queue them too. The director dispatches the queue
// at the start of the next frame.
struct InputEvent {
    // Background and Foreground come from the window (minimised, restored); the runner hands
    // them to the application rather than to listeners.
    enum class Type {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        KeyPressed,
        KeyReleased,
        Wheel,
        Quit,
        Background,
        Foreground,
    };

    Type type = Type::TouchBegan;
    int touchId = 0;
    Point location;
    KeyCode key = KeyCode::None;
    float wheelSteps = 0; // positive = away from the user (zoom in)
};

using InputQueue = std::vector<InputEvent>;

} // namespace sw
