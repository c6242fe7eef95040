/*
 * Turns the text of a battle script into a list of timed actions, or into one message for each
 * malformed line. readScriptFile loads the bytes and hands them to readScript, which cuts the
 * lines, strips comments, splits the words and passes them to readAction. That reads the time,
 * looks the action up in kActions and checks each key=value pair against what the action takes.
 * Words and keys are views into the script text, while an Action owns its strings, so a Script can
 * outlive the text it came from.
 */
#include "sw-sim/SimScript.h"

#include "common/CommandLine.h"
#include "game/BonusItems.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace sw::sim {

namespace {

struct ActionWord {
    ActionKind kind;
    const char* word;
};

// One table serves both directions: findAction goes from word to kind, actionName from kind to
// word. A new kind also needs its keys in keysOf and its word in the list that readAction spells
// out for an unknown action.
constexpr ActionWord kActions[] = {
    {ActionKind::Build, "build"}, {ActionKind::Upgrade, "upgrade"}, {ActionKind::Sell, "sell"},
    {ActionKind::Dig, "dig"},     {ActionKind::Call, "call"},       {ActionKind::Hero, "hero"},
    {ActionKind::Item, "item"},
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isWordChar(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isWord(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (!isWordChar(c)) {
            return false;
        }
    }
    return true;
}

// Digits with at most one point and at least one digit: no sign, exponent or special value.
bool readSeconds(std::string_view text, double& seconds) {
    // A second point falls through to the refusal, so "1.2.3" fails there, and a lone "." fails
    // for want of a digit.
    bool point = false;
    bool digit = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (isDigit(c)) {
            digit = true;
        } else {
            return false;
        }
    }
    if (!digit || !tools::parseDouble(std::string(text), seconds)) {
        return false;
    }
    // Enough digits overflow to infinity.
    return std::isfinite(seconds);
}

// A coordinate: an optional minus and digits with at most one point, finite as a float.
bool readCoordinate(std::string_view text, float& value) {
    // The minus is taken off here because readSeconds accepts no sign; "--5" still fails, at its
    // second minus.
    const bool negative = !text.empty() && text[0] == '-';
    double magnitude = 0;
    if (!readSeconds(negative ? text.substr(1) : text, magnitude)) {
        return false;
    }
    value = static_cast<float>(negative ? -magnitude : magnitude);
    // A number of 40 digits is finite as a double yet too large for a float, so the check in
    // readSeconds is not enough.
    return std::isfinite(value);
}

// Decimal digits only, within int.
bool readCount(std::string_view text, int& value) {
    // Signs and blanks are refused before parseInt sees the text, so a place or a wave cannot be
    // negative.
    for (char c : text) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return tools::parseInt(std::string(text), value);
}

// Reads the first word of a line. Wave 0 marks a time counted from loading, which is why a script
// may not name w0 itself. "w3+4" has its plus at index 2, so the wave is the one character "3" and
// the seconds come from "4"; "w3" has no plus and leaves the seconds at 0.
bool readWhen(std::string_view text, When& when, std::string& error) {
    if (text.empty() || text[0] != 'w') {
        when.wave = 0;
        if (!readSeconds(text, when.seconds)) {
            error = "the time [" + std::string(text) +
                    "] is neither seconds from 0 (12.5) nor w<N>[+<seconds>] (w3+4)";
            return false;
        }
        return true;
    }
    const std::size_t plus = text.find('+');
    const std::string_view wave =
        text.substr(1, plus == std::string_view::npos ? std::string_view::npos : plus - 1);
    if (!readCount(wave, when.wave) || wave.empty()) {
        error = "the time [" + std::string(text) + "] names no wave: w<N>[+<seconds>], as w3+4";
        return false;
    }
    if (when.wave < 1) {
        error = "the time [" + std::string(text) + "] names wave 0; waves are counted from 1";
        return false;
    }
    when.seconds = 0;
    if (plus != std::string_view::npos && !readSeconds(text.substr(plus + 1), when.seconds)) {
        error = "the time [" + std::string(text) + "] adds no seconds from 0 after the \"+\"";
        return false;
    }
    return true;
}

// Returns a pointer into the static table, or null when no action has that word. The match is
// exact, so upper case is not recognised.
const ActionWord* findAction(std::string_view word) {
    for (const ActionWord& action : kActions) {
        if (word == action.word) {
            return &action;
        }
    }
    return nullptr;
}

// The keys each tabled action takes, all required.
std::vector<std::string_view> keysOf(ActionKind kind) {
    switch (kind) {
    case ActionKind::Build:
        return {"place", "tower"};
    case ActionKind::Upgrade:
    case ActionKind::Sell:
    case ActionKind::Dig:
        return {"place"};
    case ActionKind::Hero:
        return {"x", "y"};
    case ActionKind::Item:
        return {"name", "x", "y"};
    case ActionKind::Call:
        return {};
    }
    // Every kind returns above; this is for a value outside the enum.
    return {};
}

// Hero and item actions are aimed at a point on the map. The same test decides which pairs
// readAction keeps in Action::arguments.
bool takesPoint(ActionKind kind) {
    return kind == ActionKind::Hero || kind == ActionKind::Item;
}

std::string itemList() {
    std::string text;
    for (const std::string& name : bonusItemNames()) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// Carriage returns count as blanks, so a script with CRLF line ends reads the same. The views are
// valid only as long as the text behind `line`; a blank line gives an empty vector.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) {
            ++at;
        }
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') {
            ++at;
        }
        // Trailing blanks leave `start` at the end of the line, with no word to add.
        if (at > start) {
            words.push_back(line.substr(start, at - start));
        }
    }
    return words;
}

// Lists keys for the messages: "place" and "tower" become "place= tower=".
std::string joined(const std::vector<std::string_view>& keys) {
    std::string text;
    for (std::string_view key : keys) {
        text += text.empty() ? "" : " ";
        text += std::string(key) + "=";
    }
    return text;
}

// Reads one line that holds something; false with the message when it is malformed.
bool readAction(const std::vector<std::string_view>& words, Action& action, std::string& error) {
    // Needs at least one word; readScript skips the lines that have none.
    if (!readWhen(words[0], action.when, error)) {
        return false;
    }
    if (words.size() < 2) {
        error = "no action after the time [" + std::string(words[0]) + "]";
        return false;
    }
    const ActionWord* word = findAction(words[1]);
    if (!word) {
        error =
            "unknown action [" + std::string(words[1]) + "] (build, upgrade, sell, dig, call, hero, item)";
        return false;
    }
    action.kind = word->kind;
    const std::string name = word->word;
    const std::vector<std::string_view> keys = keysOf(action.kind);
    // Keys already met on this line, used in the loop to refuse duplicates and after it to find
    // the missing ones.
    std::vector<std::string_view> seen;
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string_view pair = words[i];
        const std::size_t equals = pair.find('=');
        // Refuses "x", "=5" and "x=" alike, so key and value both hold something from here on.
        if (equals == std::string_view::npos || equals == 0 || equals + 1 == pair.size()) {
            error = name + ": [" + std::string(pair) + "] is not key=value";
            return false;
        }
        const std::string_view key = pair.substr(0, equals);
        const std::string_view value = pair.substr(equals + 1);
        if (!isWord(key)) {
            error = name + ": [" + std::string(key) + "] is not a key";
            return false;
        }
        for (std::string_view earlier : seen) {
            if (earlier == key) {
                error = name + ": " + std::string(key) + "= is given twice";
                return false;
            }
        }
        seen.push_back(key);
        // The pair is kept before its value is checked; if the check fails, readScript drops the
        // whole action.
        if (takesPoint(action.kind)) {
            action.arguments.emplace_back(key, value);
        }
        // Each branch ties a key to the kinds that take it, so a key of another action, such as
        // tower= on a sell line, ends in the last branch. The branches must agree with keysOf: a
        // key listed there without a branch here would be both required and refused.
        if ((key == "x" || key == "y") && takesPoint(action.kind)) {
            if (!readCoordinate(value, key == "x" ? action.x : action.y)) {
                error = name + ": " + std::string(key) + " [" + std::string(value) +
                        "] is not a coordinate (design points, as -12.5 or 300)";
                return false;
            }
        } else if (key == "name" && action.kind == ActionKind::Item) {
            const std::vector<std::string>& items = bonusItemNames();
            if (std::find(items.begin(), items.end(), value) == items.end()) {
                error = name + ": [" + std::string(value) + "] is not a battle item (" + itemList() + ")";
                return false;
            }
            action.item = value;
        } else if (key == "place" && !keys.empty() && !takesPoint(action.kind)) {
            if (!readCount(value, action.place)) {
                error = name + ": place [" + std::string(value) + "] is not a place number from 0";
                return false;
            }
        } else if (key == "tower" && action.kind == ActionKind::Build) {
            if (!isWord(value)) {
                error = name + ": [" + std::string(value) + "] is not a tower name";
                return false;
            }
            action.tower = value;
        } else {
            error = name + (keys.empty() ? " takes no arguments" : " takes " + joined(keys) + " only") +
                    ", not [" + std::string(pair) + "]";
            return false;
        }
    }
    // Checked only now because the pairs may come in any order. The message names the first
    // missing key in the order of keysOf.
    for (std::string_view key : keys) {
        bool given = false;
        for (std::string_view earlier : seen) {
            given = given || earlier == key;
        }
        if (!given) {
            error = name + " needs " + joined(keys) + "; " + std::string(key) + "= is missing";
            return false;
        }
    }
    return true;
}

} // namespace

// Built once, on first use, from kBonusItems; the reference stays valid for the rest of the run.
const std::vector<std::string>& bonusItemNames() {
    static const std::vector<std::string> names(kBonusItems.begin(), kBonusItems.end());
    return names;
}

const char* actionName(ActionKind kind) {
    for (const ActionWord& action : kActions) {
        if (action.kind == kind) {
            return action.word;
        }
    }
    // A printable word rather than null, for a kind that the table does not hold.
    return "?";
}

Script readScript(std::string_view text) {
    Script script;
    int number = 0;
    std::size_t at = 0;
    // With "<=" the text after the last newline gets a turn of its own, even when empty. For
    // "a\nb", of size 3, the lines start at 0 and 2; then `at` is 4 and the loop ends.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Counted before blank lines are skipped, so the numbers in messages match the lines of
        // the file.
        ++number;
        // The comment is cut off before the words are split, so a "#" inside a word ends the line
        // too.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        const std::vector<std::string_view> words = splitWords(line);
        if (words.empty()) {
            continue;
        }
        Action action;
        action.line = number;
        std::string error;
        if (readAction(words, action, error)) {
            script.actions.push_back(std::move(action));
        } else {
            script.errors.push_back({number, error});
        }
    }
    return script;
}

Script readScriptFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Script script;
        // errno is read right after the failed open, before another call can change it.
        script.errors.push_back({0, std::string("cannot be read (") + std::strerror(errno) + ")"});
        return script;
    }
    std::ostringstream text;
    // An empty file inserts nothing, which sets the fail bit of `text` and not the bad bit of
    // `file`; it reads as a script without actions.
    text << file.rdbuf();
    if (file.bad()) {
        Script script;
        script.errors.push_back({0, "could not be read to its end"});
        return script;
    }
    return readScript(text.str());
}

std::string formatError(const std::string& file, const ScriptError& error) {
    if (error.line == 0) {
        return file + ": " + error.message;
    }
    return file + ":" + std::to_string(error.line) + ": " + error.message;
}

} // namespace sw::sim
