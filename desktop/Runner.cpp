#include "Runner.h"

#include "AppActivity.h"
#include "AppWindow.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/InputScript.h"
#include "media/TextureCache.h"
#include "render/sdl/SdlBackend.h"
#include "system/AudioPlayer.h"
#include "system/FileUtils.h"
#include "system/Preferences.h"
#include "system/Random.h"
#include "system/SdlMixerAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace sw {

namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;
// Longest real-time step, so a stall (window drag, debugger) does not jump the game.
constexpr float kMaxFrame = 0.1f;
// Without a display and without explicit screenshots, these are written so a server run
// still shows something.
constexpr double kFallbackShots[] = {1.0, 4.0, 8.0};
constexpr double kFallbackSeconds = 10.0;

bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

// The file utilities take relative paths as relative to the resource root, so directories
// given on the command line are made absolute against the working directory first.
std::string absoluteDirectory(const std::string& dir) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(dir, ec);
    return withSlash((ec ? std::filesystem::path(dir) : full.lexically_normal()).string());
}

// Where the running program really is. argv[0] is no guide: a launcher starts the program by
// name through PATH, from any working directory.
std::filesystem::path programDirectory() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.is_absolute()) {
        return exe.parent_path();
    }
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path dir(base);
        SDL_free(base);
        return dir;
    }
    return std::filesystem::current_path(ec);
}

} // namespace

std::string Runner::defaultResourceRoot() {
    return defaultResourceRoot(programDirectory());
}

std::string Runner::defaultResourceRoot(const std::filesystem::path& programDirectory) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path built = programDirectory / ".." / "content";
    const fs::path installed = programDirectory / ".." / "share" / "stonewatch";
    for (const fs::path& candidate : {built, installed}) {
        if (fs::is_directory(candidate, ec)) {
            return withSlash(fs::weakly_canonical(candidate, ec).string());
        }
    }
    fs::path dir = programDirectory.lexically_normal();
    if (dir.filename().empty()) {
        dir = dir.parent_path(); // a trailing '/'
    }
    const bool inBin = dir.filename() == "bin";
    return withSlash((inBin ? installed : built).lexically_normal().string());
}

int Runner::run(const std::function<bool()>& start) {
    if (!loadScript()) {
        return 2;
    }
    if (!setUpDirectories()) {
        return 1;
    }
    seedRandomSources();
    std::unique_ptr<SdlBackend> backend = openBackend();
    if (!backend) {
        log("stonewatch: no renderer could be created");
        return 1;
    }
    planScreenshots();
    wirePlatform(*backend);

    int exitCode = 0;
    if (!start()) {
        log("stonewatch: the game did not start");
        exitCode = 1;
    } else {
        exitCode = screenshotOutcome(loop(*backend));
    }
    tearDown(std::move(backend));
    return exitCode;
}

bool Runner::loadScript() {
    if (_options.script.empty()) {
        return true;
    }
    std::string error;
    if (!_script.loadFile(_options.script, &error)) {
        log("stonewatch: %s", error.c_str());
        return false;
    }
    return true;
}

bool Runner::setUpDirectories() {
    namespace fs = std::filesystem;
    FileUtils& files = FileUtils::instance();
    const std::string root = absoluteDirectory(_options.resources);
    // Named without the trailing '/', which would also make a plain file look missing.
    const std::string named = root.size() > 1 ? root.substr(0, root.size() - 1) : root;
    std::error_code ec;
    if (!fs::is_directory(named, ec)) {
        log("stonewatch: resource root %s %s", named.c_str(),
            fs::exists(named, ec) ? "is not a directory" : "does not exist");
        return false;
    }
    for (const RequiredContent& required : _required) {
        if (!fs::is_regular_file(root + required.file, ec)) {
            log("stonewatch: resource root %s has no %s (%s)", named.c_str(), required.what.c_str(),
                required.file.c_str());
            return false;
        }
    }
    files.setResourceRoot(root);
    if (!_options.writable.empty()) {
        files.setWritablePath(absoluteDirectory(_options.writable));
    }
    return true;
}

// A --seed seeds every random source before the game starts; without one, the sources are
// seeded from the clock once (the game may already have done so).
void Runner::seedRandomSources() const {
    if (_options.seed) {
        seedRandomness(*_options.seed);
    } else {
        seedRandomnessFromClockUnlessSeeded();
    }
}

std::unique_ptr<SdlBackend> Runner::openBackend() {
    _headless = _options.headless;
    _fallback = false;
    if (!_headless && !haveDisplay()) {
        log("stonewatch: no display found; running headless, screenshots go to %s",
            FileUtils::instance().getWritablePath().c_str());
        _headless = true;
        _fallback = true;
    }
    SdlBackend::Options backendOptions;
    backendOptions.offscreen = _headless;
    backendOptions.width = _options.windowWidth;
    backendOptions.height = _options.windowHeight;
    backendOptions.fullscreen = _options.fullscreen;
    backendOptions.vsync = !_headless;
    std::unique_ptr<SdlBackend> backend = SdlBackend::create(backendOptions);
    if (!backend && !_headless) {
        log("stonewatch: the window could not be opened; running headless instead");
        _headless = true;
        _fallback = true;
        backendOptions.offscreen = true;
        backend = SdlBackend::create(backendOptions);
    }
    return backend;
}

void Runner::planScreenshots() {
    _shots = _options.screenshots;
    _nextShot = 0;
    _writtenShots = 0;
    _failedShots.clear();
    _fallbackShots = false;
    _seconds = _options.seconds;
    if (_fallback && _shots.empty()) {
        _fallbackShots = true;
        const std::string& dir = FileUtils::instance().getWritablePath();
        for (double t : kFallbackShots) {
            _shots.push_back({dir + "screenshot-" + std::to_string(int(t)) + "s.png", t});
        }
        if (!_seconds) {
            _seconds = kFallbackSeconds;
        }
    }
    if (_headless && !_seconds) {
        // Run just long enough for the last screenshot or scripted event.
        double last = 0;
        for (const auto& s : _shots) {
            last = std::max(last, s.time);
        }
        if (!_script.events().empty()) {
            last = std::max(last, _script.events().back().time);
        }
        _seconds = last > 0 ? last + kFixedFrame : kFallbackSeconds;
    }
    std::sort(_shots.begin(), _shots.end(),
              [](const ScreenshotRequest& a, const ScreenshotRequest& b) { return a.time < b.time; });
}

void Runner::wirePlatform(SdlBackend& backend) {
    if (!_headless) {
        AudioPlayer::instance().setBackend(std::make_unique<SdlMixerAudioBackend>());
        // Links open in the desktop's browser only when a person is at the window.
        AppActivity::setUrlOpener(AppActivity::openWithDesktop);
    }
    if (SDL_Window* window = backend.getWindow()) {
        AppWindow::setTitleSetter(
            [window](const std::string& title) { SDL_SetWindowTitle(window, title.c_str()); });
    }
    TextureCache::instance().setDeterministic(_headless);

    Director* director = Director::getInstance();
    director->setFrameSize(backend.getFrameSize().width, backend.getFrameSize().height);
    director->setRenderBackend(&backend);
}

// Leaving for the background (a minimised window, or "background" in a script) and coming
// back go to the application, which stops the loop and pauses the sound; the rest is input
// for the next frame. Only changes are passed on: restoring a window that was only maximised
// is no return from the background.
void Runner::deliver(const InputEvent& e) {
    using Type = InputEvent::Type;
    Director* director = Director::getInstance();
    if (e.type != Type::Background && e.type != Type::Foreground) {
        director->queueInput(e);
        return;
    }
    const bool background = e.type == Type::Background;
    if (background == _inBackground) {
        return;
    }
    _inBackground = background;
    if (Application* app = Application::getInstance()) {
        background ? app->applicationDidEnterBackground() : app->applicationWillEnterForeground();
    } else if (background) {
        director->stopAnimation();
    } else {
        director->startAnimation();
    }
}

double Runner::loop(SdlBackend& backend) {
    Director* director = Director::getInstance();
    double gameTime = 0;
    uint64_t last = SDL_GetPerformanceCounter();
    while (!director->isEnded()) {
        float dt = kFixedFrame;
        if (!_headless) {
            uint64_t now = SDL_GetPerformanceCounter();
            dt = std::min(kMaxFrame, float(double(now - last) / double(SDL_GetPerformanceFrequency())));
            last = now;
            InputQueue events;
            backend.pollEvents(events, director->getViewport());
            for (const InputEvent& e : events) {
                deliver(e);
            }
            Size frame = backend.getFrameSize();
            if (frame != director->getFrameSize()) {
                director->setFrameSize(frame.width, frame.height);
            }
        }
        for (const InputEvent& e : _script.take(gameTime)) {
            deliver(e);
        }
        if (!_headless && !director->isAnimating()) {
            // In the background nothing is drawn; do not spin the processor.
            SDL_Delay(30);
        }
        director->stepFrame(dt);
        gameTime += dt;
        takeDueScreenshots(backend, gameTime);
        backend.present();
        if (_seconds && gameTime + 1e-6 >= *_seconds) {
            break;
        }
    }
    return gameTime;
}

void Runner::takeDueScreenshots(SdlBackend& backend, double gameTime) {
    while (_nextShot < _shots.size() && _shots[_nextShot].time <= gameTime + 1e-6) {
        const std::string& file = _shots[_nextShot].file;
        if (backend.saveScreenshot(file)) {
            log("stonewatch: screenshot %s at %.2f s", file.c_str(), gameTime);
            ++_writtenShots;
        } else {
            log("stonewatch: could not write screenshot %s", file.c_str());
            _failedShots.push_back(file);
        }
        ++_nextShot;
    }
}

int Runner::screenshotOutcome(double gameTime) const {
    std::vector<std::string> missing = _failedShots;
    for (std::size_t i = _nextShot; i < _shots.size(); ++i) {
        log("stonewatch: screenshot %s at %.2f s was not taken: the run ended at %.2f s",
            _shots[i].file.c_str(), _shots[i].time, gameTime);
        missing.push_back(_shots[i].file);
    }
    if (missing.empty()) {
        return 0;
    }
    // The run chose its own screenshots so a server run shows something; one is enough.
    if (_fallbackShots) {
        if (_writtenShots > 0) {
            return 0;
        }
        log("stonewatch: none of the screenshots could be written into %s",
            FileUtils::instance().getWritablePath().c_str());
        return 1;
    }
    std::string list;
    for (const std::string& file : missing) {
        list += (list.empty() ? "" : ", ") + file;
    }
    log("stonewatch: %zu requested screenshot%s not written: %s", missing.size(),
        missing.size() == 1 ? " was" : "s were", list.c_str());
    return 1;
}

void Runner::tearDown(std::unique_ptr<SdlBackend> backend) {
    Director* director = Director::getInstance();
    director->reset();
    AppWindow::setTitleSetter(nullptr);
    AutoreleasePool::instance().drain();
    Preferences::instance().flush();
    AudioPlayer::instance().setBackend(nullptr);
    TextureCache::instance().reset();
    director->setRenderBackend(nullptr);
    backend.reset();
}

} // namespace sw
