#pragma once

#include <string>
#include <vector>

namespace sw::tools {

// The whole sw-map command (arguments without the program name). Returns the exit code:
// 0 done, 1 bad input (logged with the file at fault), 2 bad command line.
int runMapTool(const std::vector<std::string>& args);

// The terrain drawing with the road layer of `levelText` drawn over it, as one SVG
// document; the picture size comes from the terrain's "width" and "height". False with
// `error` naming the file and the element at fault.
bool composeMap(const std::string& levelText, const std::string& levelName, const std::string& terrainText,
                const std::string& terrainName, std::string& svg, std::vector<std::string>* warnings,
                std::string* error);

} // namespace sw::tools
