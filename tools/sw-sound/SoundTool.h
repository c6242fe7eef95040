#pragma once

#include <string>
#include <vector>

namespace sw::tools {

// The whole sw-sound command (arguments without the program name). Returns the exit code:
// 0 done, 1 bad input (logged with the file and line at fault), 2 bad command line.
int runSoundTool(const std::vector<std::string>& args);

} // namespace sw::tools
