#pragma once

#include "system/AtomicFile.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace sw::test {

// Makes one step of every atomic write fail while alive.
class AtomicWriteFault {
public:
    AtomicWriteFault(AtomicWriteStep step, int error) : _step(step) { injectAtomicWriteFault(step, error); }
    ~AtomicWriteFault() { injectAtomicWriteFault(_step, 0); }
    AtomicWriteFault(const AtomicWriteFault&) = delete;
    AtomicWriteFault& operator=(const AtomicWriteFault&) = delete;

private:
    AtomicWriteStep _step;
};

// The sorted names of the entries of a directory; a write leaves nothing beside its file.
inline std::vector<std::string> entriesOf(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace sw::test
