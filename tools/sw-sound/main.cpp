/*
 * Drops the program name and passes on runSoundTool's exit code.
 */
#include "sw-sound/SoundTool.h"

int main(int argc, char** argv) {
    return sw::tools::runSoundTool(std::vector<std::string>(argv + 1, argv + argc));
}
