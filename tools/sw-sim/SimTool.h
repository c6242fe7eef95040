#pragma once

#include <string>
#include <vector>

namespace sw::sim {

// The whole program: reads the command line and the script, plays the battle and writes the
// report to `out`; diagnostics go to the log. The exit status: 0 finished (won or lost), 1 a
// script or level error, 2 a bad command line, 3 not finished within --max-time.
int runSimTool(const std::vector<std::string>& args, std::string& out);

inline constexpr int kExitUnfinished = 3;

} // namespace sw::sim
