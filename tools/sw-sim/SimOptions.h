#pragma once

#include "support/support.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sw::sim {

// What one simulated battle is asked to play.
struct SimOptions {
    int level = 0;
    GameMode mode = GameMode::normal;
    uint64_t seed = 0;
    // Empty: no script, the player does nothing.
    std::string script;
    // Empty: the pack the build made.
    std::string resources;
    double dt = 1.0 / 60;
    bool autocall = false;
    int passed = 0;
    int reserve = 0;
    double maxTime = 3600;
    bool json = false;
    bool trace = false;
    bool help = false;
};

// The pack the build made, the default resource root.
std::string builtPack();

// The options' help text.
std::string simHelpText();

// False, with the message, on a command line the simulator cannot run: an unknown option, a
// missing or malformed value, no --level, a positional argument.
bool parseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error);

} // namespace sw::sim
