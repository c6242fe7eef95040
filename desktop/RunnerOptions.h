#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sw {

struct ScreenshotRequest {
    std::string file;
    double time = 0;
};

// Command-line flags of the desktop runner; every one is optional.
struct RunnerOptions {
    std::string resources; // resource root; empty = beside the program
    std::string writable;  // writable directory; empty = the XDG data directory
    int windowWidth = 1366;
    int windowHeight = 768;
    bool fullscreen = false;
    bool headless = false;
    std::optional<double> seconds;
    std::optional<uint64_t> seed;
    std::vector<ScreenshotRequest> screenshots;
    std::string script;
    // A scene the game builds by name, shown instead of the first one.
    std::string scene;
    bool showcase = false;
    bool help = false;
};

// False with a message on a bad flag or value.
bool parseRunnerOptions(const std::vector<std::string>& args, RunnerOptions& out, std::string* error);
std::string runnerUsage();

} // namespace sw
