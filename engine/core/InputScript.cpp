#include "core/InputScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace sw {

namespace {

// A tap holds the touch for this long so listeners see a press and a release in
// different frames, as with a finger.
constexpr double kTapHold = 0.05;
// Drags report a move at this interval.
constexpr double kDragStep = 1.0 / 60.0;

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
        std::istringstream in(line);
        std::string first;
        if (!(in >> first) || first[0] == '#') {
            continue;
        }
        double t = 0;
        try {
            std::size_t used = 0;
            t = std::stod(first, &used);
            if (used != first.size() || t < 0) {
                return fail("bad time");
            }
        } catch (...) {
            return fail("bad time");
        }
        std::string verb;
        in >> verb;
        std::string rest;
        if (verb == "tap") {
            float x, y;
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
            int steps = std::max(1, int(d / kDragStep));
            for (int i = 1; i <= steps; ++i) {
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
    std::stable_sort(_events.begin(), _events.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.time < b.time; });
    return true;
}

bool InputScript::loadFile(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) {
            *error = "cannot open script " + path;
        }
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!parse(text.str(), error)) {
        if (error) {
            *error = path + ": " + *error;
        }
        return false;
    }
    return true;
}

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
