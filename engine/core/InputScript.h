#pragma once

#include "core/InputEvent.h"

#include <string>
#include <vector>

namespace sw {

// Timed input, one event a line, times in seconds of game time and coordinates in design
// points. The desktop runner reads it from --script; a test or a tool replays the same text
// by queueing take(gameTime) into the director each frame.
//   2.5 tap 683 384
//   3 drag 100 100 400 100 0.5      (from, to, duration)
//   4 key back                      (back, enter, space, left, right, up, down, f, p)
//   5 wheel 683 384 -1
//   6 background                    (the application leaves for the background)
//   8 foreground                    (and comes back)
// A '#' starts a comment anywhere on a line; blank lines are ignored. Times are finite and
// not negative.
struct ScriptedEvent {
    double time = 0;
    InputEvent event;
};

class InputScript {
public:
    // False on the first bad line; `error` then says which line and why. Nothing is kept
    // from a text that fails.
    bool parse(const std::string& text, std::string* error);
    // False when the file cannot be read (missing, a directory) or does not parse; `error`
    // then names the file.
    bool loadFile(const std::string& path, std::string* error);

    // Events due at or before `time` that were not taken yet, in time order.
    std::vector<InputEvent> take(double time);
    bool finished() const { return _next >= _events.size(); }
    const std::vector<ScriptedEvent>& events() const { return _events; }

private:
    std::vector<ScriptedEvent> _events;
    std::size_t _next = 0;
};

} // namespace sw
