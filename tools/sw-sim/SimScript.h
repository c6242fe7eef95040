#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sw::sim {

// A simulated player's timed actions. One action a line, "#" starts a comment:
//   <when> <action> [key=value …]
// <when> is battle seconds since loading ("12.5") or "w<N>" — the frame in which wave N,
// counted from 1, is announced — optionally followed by "+<seconds>" ("w3+4").

enum class ActionKind { Build, Upgrade, Sell, Dig, Call, Hero, Item };

// The word a script uses for the action.
const char* actionName(ActionKind kind);

struct When {
    // 0: `seconds` after loading; N from 1: `seconds` after wave N is announced.
    int wave = 0;
    double seconds = 0;
};

struct Action {
    int line = 0;
    When when;
    ActionKind kind = ActionKind::Call;
    // build, upgrade, sell, dig: the number of the place in the level's tower places.
    int place = -1;
    // build: the tower's name.
    std::string tower;
    // item: one of the battle items' names (bonusItemNames()).
    std::string item;
    // hero, item: the point on the map, in design points, y up.
    float x = 0;
    float y = 0;
    // hero, item: their key=value pairs in script order, as written, for the report.
    std::vector<std::pair<std::string, std::string>> arguments;
};

// The names an item action takes: the battle items of the skills box.
const std::vector<std::string>& bonusItemNames();

struct ScriptError {
    // From 1; 0 for the file as a whole.
    int line = 0;
    std::string message;
};

struct Script {
    // In file order, which is the order of actions due in the same frame.
    std::vector<Action> actions;
    // One per malformed line; a script with errors is not played.
    std::vector<ScriptError> errors;

    bool ok() const { return errors.empty(); }
};

// Every line is read; each malformed one adds an error and no action.
Script readScript(std::string_view text);
// A file that cannot be read is one error at line 0.
Script readScriptFile(const std::string& path);

// "<file>:<line>: <message>", or "<file>: <message>" for line 0.
std::string formatError(const std::string& file, const ScriptError& error);

} // namespace sw::sim
