/*
 * Passes the arguments after the program name to runFontTool and returns its result.
 */
#include "sw-font/FontTool.h"

int main(int argc, char** argv) {
    return sw::tools::runFontTool(std::vector<std::string>(argv + 1, argv + argc));
}
