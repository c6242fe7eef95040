/*
 * Turns a text script into timed input events and hands them out as time passes. parse expands
 * each line into the events a device would send and sorts them by time; loadFile feeds it the text
 * of a file. take then moves a cursor through the sorted list, so a script must be parsed first,
 * and parsing again starts over. A failed parse or load leaves the script empty.
 */
#include "core/InputScript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sw {

namespace {

// A tap holds the touch for this long so listeners see a press and a release in
// different frames, as with a finger.
constexpr double kTapHold = 0.05;
// Drags report a move at this interval.
constexpr double kDragStep = 1.0 / 60.0;
// A drag of an absurd duration still makes a bounded number of moves (an hour's worth).
constexpr double kMaxDragMoves = 60.0 * 60.0 * 60.0;

// Names must match exactly, in lower case. key is written only on success, so it must not be read
// after false.
bool keyFromName(const std::string& name, KeyCode& key) {
    static const std::pair<const char*, KeyCode> names[] = {
        {"back", KeyCode::Back}, {"enter", KeyCode::Enter}, {"space", KeyCode::Space},
        {"left", KeyCode::Left}, {"right", KeyCode::Right}, {"up", KeyCode::Up},
        {"down", KeyCode::Down}, {"f", KeyCode::F},         {"p", KeyCode::P},
    };
    for (const auto& [n, k] : names) {
        if (name == n) {
            key = k;
            return true;
        }
    }
    return false;
}

// Every scripted touch has id 0, so a script plays a single finger: a tap that starts while
// another is down makes the dispatcher cancel the first.
InputEvent touch(InputEvent::Type type, float x, float y) {
    InputEvent e;
    e.type = type;
    e.touchId = 0;
    e.location = Point(x, y);
    return e;
}

} // namespace

bool InputScript::parse(const std::string& text, std::string* error) {
    _events.clear();
    _next = 0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = "line " + std::to_string(number) + ": " + why + ": \"" + line + "\"";
        }
        _events.clear();
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // Without a '#', find gives npos and substr keeps the whole line. Blank and comment-only
        // lines are skipped but still counted, which keeps the line numbers in errors right.
        std::istringstream in(line.substr(0, line.find('#')));
        std::string first;
        if (!(in >> first)) {
            continue;
        }
        double t = 0;
        try {
            std::size_t used = 0;
            // stod stops at the first character it cannot use: 1.5x gives 1.5 with used at 3
            // instead of 4, and is refused. It throws when it finds no number or one out of range.
            t = std::stod(first, &used);
            // stod also reads "inf" and "nan", which no frame ever reaches.
            if (used != first.size() || !std::isfinite(t) || t < 0) {
                return fail("bad time (a finite number of seconds, not negative)");
            }
        } catch (...) {
            return fail("bad time (a finite number of seconds, not negative)");
        }
        std::string verb;
        in >> verb;
        std::string rest;
        if (verb == "tap") {
            float x, y;
            // The last read has to fail: a further word on the line is an error.
            if (!(in >> x >> y) || (in >> rest)) {
                return fail("expected: TIME tap X Y");
            }
            _events.push_back({t, touch(InputEvent::Type::TouchBegan, x, y)});
            _events.push_back({t + kTapHold, touch(InputEvent::Type::TouchEnded, x, y)});
        } else if (verb == "drag") {
            float x0, y0, x1, y1, d;
            if (!(in >> x0 >> y0 >> x1 >> y1 >> d) || d <= 0 || (in >> rest)) {
                return fail("expected: TIME drag X0 Y0 X1 Y1 DURATION (> 0)");
            }
            _events.push_back({t, touch(InputEvent::Type::TouchBegan, x0, y0)});
            // A drag of 0.5 seconds makes 30 moves, and one shorter than a step still makes one.
            // The clamp comes before the conversion because a huge double does not fit an int.
            const int steps = int(std::clamp(double(d) / kDragStep, 1.0, kMaxDragMoves));
            for (int i = 1; i <= steps; ++i) {
                // f reaches exactly 1 at the last step, so the final move comes at t + d, before
                // the release.
                float f = float(i) / float(steps);
                _events.push_back(
                    {t + d * f, touch(InputEvent::Type::TouchMoved, x0 + (x1 - x0) * f, y0 + (y1 - y0) * f)});
            }
            _events.push_back({t + d + kTapHold, touch(InputEvent::Type::TouchEnded, x1, y1)});
        } else if (verb == "key") {
            std::string name;
            KeyCode key;
            if (!(in >> name) || !keyFromName(name, key) || (in >> rest)) {
                return fail("expected: TIME key back|enter|space|left|right|up|down|f|p");
            }
            InputEvent press;
            press.type = InputEvent::Type::KeyPressed;
            press.key = key;
            InputEvent release = press;
            release.type = InputEvent::Type::KeyReleased;
            _events.push_back({t, press});
            _events.push_back({t + kTapHold, release});
        } else if (verb == "wheel") {
            float x, y, steps;
            if (!(in >> x >> y >> steps) || (in >> rest)) {
                return fail("expected: TIME wheel X Y STEPS");
            }
            InputEvent e = touch(InputEvent::Type::Wheel, x, y);
            e.wheelSteps = steps;
            _events.push_back({t, e});
        } else if (verb == "background" || verb == "foreground") {
            if (in >> rest) {
                return fail("expected: TIME " + verb);
            }
            InputEvent e;
            e.type = verb == "background" ? InputEvent::Type::Background : InputEvent::Type::Foreground;
            _events.push_back({t, e});
        } else {
            return fail("unknown event \"" + verb + "\" (tap, drag, key, wheel, background, foreground)");
        }
    }
    // Lines may stand in any time order, and a drag can span the times of other lines. The sort is
    // stable, so events of equal time keep their script order.
    std::stable_sort(_events.begin(), _events.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.time < b.time; });
    return true;
}

bool InputScript::loadFile(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = "script " + path + ": " + why;
        }
        _events.clear();
        _next = 0;
        return false;
    };
    // A directory opens as a stream on Linux and reads as empty: an empty script, silently.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return fail("is a directory, not a file");
    }
    std::ifstream in(path);
    if (!in) {
        return fail("cannot be opened");
    }
    std::stringstream text;
    text << in.rdbuf();
    // An empty file sets the fail state of text, not of in, so it passes this check and loads as
    // an empty script.
    if (in.bad()) {
        return fail("cannot be read");
    }
    if (!parse(text.str(), error)) {
        if (error) {
            *error = "script " + path + ": " + *error;
        }
        return false;
    }
    return true;
}

// Returns each event once, so time should not run backwards between calls. After a long frame
// several events come together, in order.
std::vector<InputEvent> InputScript::take(double time) {
    std::vector<InputEvent> due;
    // A little slack so an event at exactly a frame's time is not a frame late through
    // floating-point rounding of the accumulated time.
    while (_next < _events.size() && _events[_next].time <= time + 1e-6) {
        due.push_back(_events[_next].event);
        ++_next;
    }
    return due;
}

} // namespace sw
