// Feeds arbitrary text to the simulator's script reader. Besides not crashing, what it reads
// must keep the script's promises: actions and errors in line order, one per line at most,
// times finite and from 0, every tabled action with its place, a build with its tower, a hero
// move and an item drop with a finite point, an item drop with a battle item's name.
#include "sw-sim/SimScript.h"

#include "base/Log.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sw::setLogSink([](sw::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const sw::sim::Script script = sw::sim::readScript(text);

    int lines = 1;
    for (char c : text) {
        lines += c == '\n';
    }
    if (script.actions.size() + script.errors.size() > static_cast<size_t>(lines)) {
        __builtin_trap();
    }
    int last = 0;
    for (const sw::sim::Action& action : script.actions) {
        if (action.line <= last || action.line > lines) {
            __builtin_trap();
        }
        last = action.line;
        if (action.when.wave < 0 || !std::isfinite(action.when.seconds) || action.when.seconds < 0) {
            __builtin_trap();
        }
        const bool onPlace =
            action.kind == sw::sim::ActionKind::Build || action.kind == sw::sim::ActionKind::Upgrade ||
            action.kind == sw::sim::ActionKind::Sell || action.kind == sw::sim::ActionKind::Dig;
        if (onPlace != (action.place >= 0) ||
            (action.kind == sw::sim::ActionKind::Build) == action.tower.empty()) {
            __builtin_trap();
        }
        // A hero move or an item drop has a finite point; an item is one of the battle items.
        const std::vector<std::string>& items = sw::sim::bonusItemNames();
        if (!std::isfinite(action.x) || !std::isfinite(action.y) ||
            (action.kind == sw::sim::ActionKind::Item) !=
                (std::find(items.begin(), items.end(), action.item) != items.end())) {
            __builtin_trap();
        }
    }
    last = 0;
    for (const sw::sim::ScriptError& error : script.errors) {
        if (error.line <= last || error.line > lines || error.message.empty()) {
            __builtin_trap();
        }
        last = error.line;
    }
    return 0;
}
