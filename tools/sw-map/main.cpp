/*
 * Starts the map tool with the arguments after the program name.
 */
#include "sw-map/MapTool.h"

int main(int argc, char** argv) {
    return sw::tools::runMapTool(std::vector<std::string>(argv + 1, argv + argc));
}
