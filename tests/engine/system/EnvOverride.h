#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace sw::test {

// Sets (or, for nullptr, unsets) an environment variable and restores it on scope exit.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name))
            _old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvOverride() {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

} // namespace sw::test
