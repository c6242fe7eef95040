#include "GameApp.h"
#include "Runner.h"
#include "RunnerOptions.h"
#include "SceneBuilder.h"
#include "Showcase.h"

#include "base/Log.h"
#include "core/Director.h"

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
    if (options.showcase) {
        return runner.run([] { return sw::runShowcase(); });
    }
    // Seeds the random sources from the clock unless a seed was set; the runner seeds them
    // again (its --seed, or the clock), so the order of the two does not matter.
    sw::GameApp app;
    return runner.run([&app, &options] {
        if (!app.applicationDidFinishLaunching()) {
            return false;
        }
        if (!options.scene.empty()) {
            sw::IntrusivePtr<sw::Scene> scene = sw::buildScene(options.scene);
            if (!scene) {
                return false;
            }
            sw::Director::getInstance()->replaceScene(scene);
        }
        return true;
    });
}
