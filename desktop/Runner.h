#pragma once

#include "RunnerOptions.h"

#include <functional>
#include <string>

namespace sw {

// Runs the frame loop of the desktop program: window or off-screen backend, timed script
// input, screenshots at game times, and a clean shutdown. `start` builds and runs the first
// scene once the engine is set up.
class Runner {
public:
    explicit Runner(RunnerOptions options) : _options(std::move(options)) {}

    // The process exit code: 0 on a normal end, 2 on bad input (script, flags).
    int run(const std::function<bool()>& start);

    // The resource root used when --resources is not given: the content built beside the
    // program, else the installed one.
    static std::string defaultResourceRoot(const std::string& programPath);

private:
    RunnerOptions _options;
};

} // namespace sw
