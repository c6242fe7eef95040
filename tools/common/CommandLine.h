#pragma once

#include <map>
#include <string>
#include <vector>

namespace sw::tools {

struct OptionSpec {
    std::string name;      // long name without the dashes
    char shortName = 0;    // 0 when there is none
    std::string valueName; // empty for a flag
    std::string help;
    bool repeatable = false;
};

// GNU-style options ("--name value", "--name=value", "-n value") and positional arguments.
class CommandLine {
public:
    CommandLine(std::string program, std::string synopsis, std::vector<OptionSpec> options);

    // False with a message on an unknown option, a missing value or a repeated single option.
    bool parse(const std::vector<std::string>& args, std::string* error);

    bool has(const std::string& name) const { return _values.count(name) > 0; }
    std::string value(const std::string& name, const std::string& fallback = {}) const;
    const std::vector<std::string>& values(const std::string& name) const;
    const std::vector<std::string>& positional() const { return _positional; }

    std::string helpText() const;

private:
    const OptionSpec* find(const std::string& longName) const;
    const OptionSpec* find(char shortName) const;

    std::string _program;
    std::string _synopsis;
    std::vector<OptionSpec> _options;
    std::map<std::string, std::vector<std::string>> _values;
    std::vector<std::string> _positional;
};

// Reads a recipe of options: every line "name value" (or a lone "name" for a flag) stands for
// "--name value"; blank lines and lines starting with '#' are skipped.
bool readOptionFile(const std::string& path, std::vector<std::string>& args, std::string* error);

// Strict number and colour readers for option values.
bool parseInt(const std::string& text, int& out);
bool parseDouble(const std::string& text, double& out);
// "RRGGBB" or "RRGGBBAA" (hex); RGBA bytes out.
bool parseHexColor(const std::string& text, unsigned char out[4]);

} // namespace sw::tools
