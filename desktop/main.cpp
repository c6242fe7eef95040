#include "Runner.h"
#include "RunnerOptions.h"
#include "Showcase.h"

#include "base/Log.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    sw::RunnerOptions options;
    std::string error;
    if (!sw::parseRunnerOptions(args, options, &error)) {
        std::fprintf(stderr, "stonewatch: %s\n%s", error.c_str(), sw::runnerUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", sw::runnerUsage().c_str());
        return 0;
    }
    if (options.resources.empty()) {
        options.resources = sw::Runner::defaultResourceRoot(argv[0]);
    }
    sw::logTagged(sw::LogLevel::Debug, "main", "Stonewatch starting");
    sw::Runner runner(options);
    return runner.run([] { return sw::runShowcase(); });
}
