/*
 * Turns argument lists into named option values and positional arguments, and formats the matching
 * help text. The constructor takes the option table, parse checks each argument against it, and
 * the accessors then read what parse stored under the long names. An option file can be expanded
 * into the same argument form and passed to parse. The free parse functions convert the resulting
 * strings into numbers and colours, returning false on bad input.
 */
#include "common/CommandLine.h"

#include <charconv>
#include <cstdlib>
#include <fstream>

namespace sw::tools {

CommandLine::CommandLine(std::string program, std::string synopsis, std::vector<OptionSpec> options)
    : _program(std::move(program)), _synopsis(std::move(synopsis)), _options(std::move(options)) {}

const OptionSpec* CommandLine::find(const std::string& longName) const {
    for (const OptionSpec& o : _options) {
        if (o.name == longName) {
            return &o;
        }
    }
    return nullptr;
}

const OptionSpec* CommandLine::find(char shortName) const {
    for (const OptionSpec& o : _options) {
        // Zero marks an option without a short name, so it must not match even when a zero
        // character is looked up.
        if (o.shortName != 0 && o.shortName == shortName) {
            return &o;
        }
    }
    return nullptr;
}

// Stops at the first error, keeping whatever was stored before it. Results also add up over
// several calls, so a single option given in two calls counts as given twice.
bool CommandLine::parse(const std::vector<std::string>& args, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) {
            *error = message;
        }
        return false;
    };
    bool onlyPositional = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is too short to be an option and becomes positional, as does everything after
        // "--".
        if (onlyPositional || arg.size() < 2 || arg[0] != '-') {
            _positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyPositional = true;
            continue;
        }
        const OptionSpec* option = nullptr;
        std::string inlineValue;
        bool hasInline = false;
        if (arg[1] == '-') {
            std::string name = arg.substr(2);
            // Only the first '=' splits, so "--define=a=b" gives the name "define" and the value
            // "a=b". The flag is kept apart from the text because "--name=" carries a valid empty
            // value.
            if (std::size_t eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                hasInline = true;
                name.resize(eq);
            }
            option = find(name);
        } else if (arg.size() == 2) {
            option = find(arg[1]);
        }
        if (!option) {
            return fail("unknown option '" + arg + "'");
        }
        std::string value;
        if (!option->valueName.empty()) {
            if (hasInline) {
                value = inlineValue;
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it looks like, so "--offset -3" yields "-3".
                // Advancing the index keeps it from being parsed again.
                value = args[++i];
            } else {
                return fail("option --" + option->name + " needs a value (" + option->valueName + ")");
            }
        } else if (hasInline) {
            return fail("option --" + option->name + " takes no value");
        }
        // Short and long forms share the slot of the long name. A flag stores an empty string,
        // which makes the slot non-empty, so repeated flags are caught too.
        auto& slot = _values[option->name];
        if (!slot.empty() && !option->repeatable) {
            return fail("option --" + option->name + " given twice");
        }
        slot.push_back(value);
    }
    return true;
}

std::string CommandLine::value(const std::string& name, const std::string& fallback) const {
    auto it = _values.find(name);
    // The last value wins for a repeatable option. A flag that was given returns its stored empty
    // string, not the fallback.
    return it == _values.end() || it->second.empty() ? fallback : it->second.back();
}

const std::vector<std::string>& CommandLine::values(const std::string& name) const {
    // Static, so the returned reference stays valid when the option was not given.
    static const std::vector<std::string> none;
    auto it = _values.find(name);
    return it == _values.end() ? none : it->second;
}

std::string CommandLine::helpText() const {
    std::string out = "Usage: " + _program + " " + _synopsis + "\n\nOptions:\n";
    for (const OptionSpec& o : _options) {
        std::string left = "  ";
        left += o.shortName ? std::string("-") + o.shortName + ", " : std::string("    ");
        left += "--" + o.name;
        if (!o.valueName.empty()) {
            left += " " + o.valueName;
        }
        // Help starts at column 28. "  -o, --out FILE" has 16 characters and gets 12 spaces; a
        // left part of 28 or more puts its help on the next line.
        if (left.size() < 28) {
            left.resize(28, ' ');
        } else {
            left += "\n" + std::string(28, ' ');
        }
        out += left + o.help + "\n";
    }
    return out;
}

bool readOptionFile(const std::string& path, std::vector<std::string>& args, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) {
            *error = "cannot open the file";
        }
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Trimming '\r' as well lets files with Windows line ends work.
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        const std::size_t last = line.find_last_not_of(" \t\r");
        const std::string text = line.substr(first, last - first + 1);
        const std::size_t gap = text.find_first_of(" \t");
        args.push_back("--" + text.substr(0, gap));
        if (gap != std::string::npos) {
            // The rest of the line stays one argument, inner spaces included: "title My map"
            // becomes "--title" and "My map". The text is already trimmed, so something other than
            // a blank must follow the gap.
            args.push_back(text.substr(text.find_first_not_of(" \t", gap)));
        }
    }
    return true;
}

bool parseInt(const std::string& text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Trailing characters and overflow are refused. For "12x" the result is false, yet out already
    // holds 12, so callers must check the return value.
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

bool parseDouble(const std::string& text, double& out) {
    // On empty text strtod stops where it began, which is also the end, so the check below would
    // accept it as 0.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

bool parseHexColor(const std::string& text, unsigned char out[4]) {
    if (text.size() != 6 && text.size() != 8) {
        return false;
    }
    // Six digits mean opaque: "FF8000" gives 255, 128, 0 and alpha 255. With eight digits the last
    // pair overwrites this.
    out[3] = 255;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        // The end check rejects a half-valid pair such as "1G", where parsing stops after one
        // digit. Earlier bytes of out are already written by then.
        if (ec != std::errc() || end != text.data() + i + 2) {
            return false;
        }
        out[i / 2] = static_cast<unsigned char>(value);
    }
    return true;
}

} // namespace sw::tools
