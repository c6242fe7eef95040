/*
 * Passes the arguments without the program name to runSimTool, prints its text and returns its
 * status.
 */
#include "sw-sim/SimTool.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::string out;
    const int status = sw::sim::runSimTool(std::vector<std::string>(argv + 1, argv + argc), out);
    std::fputs(out.c_str(), stdout);
    return status;
}
