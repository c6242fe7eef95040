#pragma once

#include "RunnerOptions.h"
#include "core/InputScript.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sw {

class SdlBackend;

// A file the resource root must hold for the program to start, and what to call it when it
// is missing.
struct RequiredContent {
    std::string file; // relative to the resource root
    std::string what;
};

// Runs the frame loop of the desktop program: window or off-screen backend, timed script
// input, screenshots at game times, and a clean shutdown. `start` builds and runs the first
// scene once the engine is set up.
class Runner {
public:
    explicit Runner(RunnerOptions options, std::vector<RequiredContent> required = {})
        : _options(std::move(options)), _required(std::move(required)) {}

    // The process exit code: 0 on a normal end; 1 when the program cannot run (no content,
    // no renderer, the game does not start) or a requested screenshot was not written; 2 on
    // bad input (script, flags).
    int run(const std::function<bool()>& start);

    // The resource root used when --resources is not given, found from where the running
    // program really is (symbolic links resolved): the content built beside it, else the
    // installed one.
    static std::string defaultResourceRoot();
    // The same for a program in `programDirectory`. When neither candidate exists, the one
    // that layout would have: the installed one for a program in a "bin" directory.
    static std::string defaultResourceRoot(const std::filesystem::path& programDirectory);

private:
    bool loadScript();
    bool setUpDirectories();
    void seedRandomSources() const;
    std::unique_ptr<SdlBackend> openBackend();
    void planScreenshots();
    void wirePlatform(SdlBackend& backend);
    // Runs frames until the game ends or the time is up; the game time reached.
    double loop(SdlBackend& backend);
    void deliver(const InputEvent& event);
    void takeDueScreenshots(SdlBackend& backend, double gameTime);
    // 1, with a message, when a requested screenshot was not written.
    int screenshotOutcome(double gameTime) const;
    void tearDown(std::unique_ptr<SdlBackend> backend);

    RunnerOptions _options;
    std::vector<RequiredContent> _required;
    InputScript _script;
    bool _headless = false;
    // Headless only because no display or window was there: the run writes screenshots of
    // its own choosing.
    bool _fallback = false;
    bool _fallbackShots = false;
    std::vector<ScreenshotRequest> _shots;
    std::size_t _nextShot = 0;
    std::vector<std::string> _failedShots;
    int _writtenShots = 0;
    std::optional<double> _seconds;
    bool _inBackground = false;
};

} // namespace sw
