#pragma once

#include <string>
#include <vector>

namespace sw::tools {

// The whole sw-atlas command (arguments without the program name). Returns the exit code:
// 0 done, 1 bad input (logged with the file at fault), 2 bad command line.
int runAtlasTool(const std::vector<std::string>& args);

} // namespace sw::tools
