/*
 * Hands the arguments after the program name to `runAtlasTool` and returns its exit code.
 */
#include "sw-atlas/AtlasTool.h"

int main(int argc, char** argv) {
    return sw::tools::runAtlasTool(std::vector<std::string>(argv + 1, argv + argc));
}
