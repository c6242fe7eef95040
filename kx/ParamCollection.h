#pragma once

#include <map>
#include <string>

namespace sw {

// Key/value parameters in the compact text form "key:value,key,key:value". Values may hold
// commas (written as the byte 0x01); keys may hold neither "," nor ":".
class ParamCollection : public std::map<std::string, std::string> {
public:
    ParamCollection() = default;
    explicit ParamCollection(const std::string& text);

    // Adds the pairs of `text`; a later key overwrites an earlier one, empty keys are skipped.
    void parse(const std::string& text);

    std::string get(const std::string& key, const std::string& defaultValue = "") const;
    bool isExist(const std::string& key) const;
    std::string string() const;
};

} // namespace sw
