/*
 * Passes the arguments, without the program name, to the checker and returns its exit code.
 */
#include "sw-check/CheckTool.h"

int main(int argc, char** argv) {
    return sw::check::runCheckTool(std::vector<std::string>(argv + 1, argv + argc));
}
