#pragma once

#include <string>

namespace sw::tools {

struct Atlas;

// The sheet's description in the engine's property-list format (content/README.md), frames
// in name order. `imageFileName` is the sheet picture beside it.
std::string sheetPlist(const Atlas& atlas, const std::string& imageFileName);

} // namespace sw::tools
