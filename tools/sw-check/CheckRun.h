#pragma once

#include "sw-check/Report.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace sw::check {

struct RunResult {
    Report report;
    std::size_t documents = 0;
};

// Every check of the resource root with one language, in this process: the language packs,
// what the code names itself, the title's and the loading screen's sheets, then each
// document statically and through the framework's loaders. `progress` hears each document
// before it is read, so a loader that stops the process can be named.
RunResult checkLanguage(const std::string& root, const std::string& language,
                        const std::vector<std::string>& languages,
                        const std::function<void(const std::string& file)>& progress);

} // namespace sw::check
