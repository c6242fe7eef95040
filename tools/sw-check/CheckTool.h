#pragma once

#include <string>
#include <vector>

namespace sw::check {

// The sw-check command: checks a resource root with every language of its packs (each in
// a process of its own, since the loaders cache what they read for the life of a process)
// and prints every problem once. Exit status 0 when there is none, 1 when there are
// problems, 2 on a usage error.
int runCheckTool(const std::vector<std::string>& args);

} // namespace sw::check
