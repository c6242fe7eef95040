#include "GameApp.h"
#include "ResourceNames.h"
#include "Runner.h"
#include "RunnerOptions.h"
#include "SceneBuilder.h"
#include "Showcase.h"

#include "base/Log.h"
#include "core/Director.h"

#include <algorithm>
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
    if (!options.scene.empty()) {
        const std::vector<std::string> names = sw::sceneNames();
        if (std::find(names.begin(), names.end(), options.scene) == names.end()) {
            std::string list;
            for (const std::string& name : names) {
                list += (list.empty() ? "" : ", ") + name;
            }
            std::fprintf(stderr, "stonewatch: no scene is named \"%s\"; the scenes are %s\n",
                         options.scene.c_str(), list.c_str());
            return 2;
        }
    }
    if (options.resources.empty()) {
        options.resources = sw::Runner::defaultResourceRoot();
    }
    sw::logTagged(sw::LogLevel::Debug, "main", "Stonewatch starting");
    if (options.showcase) {
        // The showcase draws its own pictures: any existing resource root will do.
        return sw::Runner(options).run([] { return sw::runShowcase(); });
    }
    sw::Runner runner(options, {{sw::kTitleDirectory + sw::kTitleFile, "title description"}});
    // Seeds the random sources from the clock unless a seed was set, and the runner's --seed
    // goes through the same call, so the order of the two does not matter.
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
