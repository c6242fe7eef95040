#pragma once

#include <functional>
#include <string>

namespace sw {

// Where the battle model sends its tutorial events ("level_upgradetower", …): the tutorial
// manager installs itself as the handler, so the model needs nothing of the tutorial's
// windows. Without a handler an event is dropped; the game's reset removes the handler.
class TutorialEvents {
public:
    // True when the tutorial opened or closed a window for the event.
    using Handler = std::function<bool(const std::string& event)>;

    // An empty handler removes the current one.
    static void setHandler(Handler handler);
    // The handler's answer; false without one.
    static bool dispatch(const std::string& event);
};

} // namespace sw
