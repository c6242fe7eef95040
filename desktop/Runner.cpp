#include "Runner.h"

#include "AppActivity.h"
#include "AppWindow.h"
#include "InputScript.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "core/Application.h"
#include "core/Director.h"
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
#include <ctime>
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

} // namespace

std::string Runner::defaultResourceRoot(const std::string& programPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(programPath), ec);
    fs::path dir = exe.parent_path();
    for (const fs::path& candidate : {dir / ".." / "content", dir / ".." / "share" / "stonewatch"}) {
        if (fs::is_directory(candidate, ec)) {
            return withSlash(fs::weakly_canonical(candidate, ec).string());
        }
    }
    return withSlash((dir / ".." / "content").lexically_normal().string());
}

int Runner::run(const std::function<bool()>& start) {
    InputScript script;
    if (!_options.script.empty()) {
        std::string error;
        if (!script.loadFile(_options.script, &error)) {
            log("stonewatch: %s", error.c_str());
            return 2;
        }
    }

    FileUtils& files = FileUtils::instance();
    files.setResourceRoot(absoluteDirectory(_options.resources));
    if (!files.isDirectoryExist(files.getResourceRoot())) {
        log("stonewatch: resource root %s does not exist; content will be missing",
            files.getResourceRoot().c_str());
    }
    if (!_options.writable.empty()) {
        files.setWritablePath(absoluteDirectory(_options.writable));
    }

    unsigned seed = _options.seed ? *_options.seed : unsigned(std::time(nullptr));
    seedRandomness(seed);

    bool headless = _options.headless;
    bool fallback = false;
    if (!headless && !haveDisplay()) {
        log("stonewatch: no display found; running headless, screenshots go to %s",
            files.getWritablePath().c_str());
        headless = true;
        fallback = true;
    }

    SdlBackend::Options backendOptions;
    backendOptions.offscreen = headless;
    backendOptions.width = _options.windowWidth;
    backendOptions.height = _options.windowHeight;
    backendOptions.fullscreen = _options.fullscreen;
    backendOptions.vsync = !headless;
    std::unique_ptr<SdlBackend> backend = SdlBackend::create(backendOptions);
    if (!backend && !headless) {
        log("stonewatch: the window could not be opened; running headless instead");
        headless = true;
        fallback = true;
        backendOptions.offscreen = true;
        backend = SdlBackend::create(backendOptions);
    }
    if (!backend) {
        log("stonewatch: no renderer could be created");
        return 1;
    }

    std::vector<ScreenshotRequest> shots = _options.screenshots;
    std::optional<double> seconds = _options.seconds;
    if (fallback && shots.empty()) {
        for (double t : kFallbackShots) {
            shots.push_back({files.getWritablePath() + "screenshot-" + std::to_string(int(t)) + "s.png", t});
        }
        if (!seconds) {
            seconds = kFallbackSeconds;
        }
    }
    if (headless && !seconds) {
        // Run just long enough for the last screenshot or scripted event.
        double last = 0;
        for (const auto& s : shots) {
            last = std::max(last, s.time);
        }
        if (!script.events().empty()) {
            last = std::max(last, script.events().back().time);
        }
        seconds = last > 0 ? last + kFixedFrame : kFallbackSeconds;
    }
    std::sort(shots.begin(), shots.end(),
              [](const ScreenshotRequest& a, const ScreenshotRequest& b) { return a.time < b.time; });

    if (!headless) {
        AudioPlayer::instance().setBackend(std::make_unique<SdlMixerAudioBackend>());
        // Links open in the desktop's browser only when a person is at the window.
        AppActivity::setUrlOpener(AppActivity::openWithDesktop);
    }
    if (SDL_Window* window = backend->getWindow()) {
        AppWindow::setTitleSetter(
            [window](const std::string& title) { SDL_SetWindowTitle(window, title.c_str()); });
    }
    TextureCache::instance().setDeterministic(headless);

    Director* director = Director::getInstance();
    director->setFrameSize(backend->getFrameSize().width, backend->getFrameSize().height);
    director->setRenderBackend(backend.get());

    int exitCode = 0;
    if (!start()) {
        log("stonewatch: the game did not start");
        exitCode = 1;
    }

    // Leaving for the background (a minimised window, or "background" in a script) and
    // coming back go to the application, which stops the loop and pauses the sound; the rest
    // is input for the next frame. Only changes are passed on: restoring a window that was
    // only maximised is no return from the background.
    bool inBackground = false;
    auto deliver = [&](const InputEvent& e) {
        using Type = InputEvent::Type;
        if (e.type != Type::Background && e.type != Type::Foreground) {
            director->queueInput(e);
            return;
        }
        bool background = e.type == Type::Background;
        if (background == inBackground) {
            return;
        }
        inBackground = background;
        if (Application* app = Application::getInstance()) {
            background ? app->applicationDidEnterBackground() : app->applicationWillEnterForeground();
        } else if (background) {
            director->stopAnimation();
        } else {
            director->startAnimation();
        }
    };
    double gameTime = 0;
    std::size_t nextShot = 0;
    uint64_t last = SDL_GetPerformanceCounter();
    while (exitCode == 0 && !director->isEnded()) {
        float dt = kFixedFrame;
        if (!headless) {
            uint64_t now = SDL_GetPerformanceCounter();
            dt = std::min(kMaxFrame, float(double(now - last) / double(SDL_GetPerformanceFrequency())));
            last = now;
            InputQueue events;
            backend->pollEvents(events, director->getViewport());
            for (const InputEvent& e : events) {
                deliver(e);
            }
            Size frame = backend->getFrameSize();
            if (frame != director->getFrameSize()) {
                director->setFrameSize(frame.width, frame.height);
            }
        }
        for (const InputEvent& e : script.take(gameTime)) {
            deliver(e);
        }
        if (!headless && !director->isAnimating()) {
            // In the background nothing is drawn; do not spin the processor.
            SDL_Delay(30);
        }
        director->stepFrame(dt);
        gameTime += dt;
        while (nextShot < shots.size() && shots[nextShot].time <= gameTime + 1e-6) {
            if (backend->saveScreenshot(shots[nextShot].file)) {
                log("stonewatch: screenshot %s at %.2f s", shots[nextShot].file.c_str(), gameTime);
            } else {
                log("stonewatch: could not write screenshot %s", shots[nextShot].file.c_str());
            }
            ++nextShot;
        }
        backend->present();
        if (seconds && gameTime + 1e-6 >= *seconds) {
            break;
        }
    }

    director->reset();
    AppWindow::setTitleSetter(nullptr);
    AutoreleasePool::instance().drain();
    Preferences::instance().flush();
    AudioPlayer::instance().setBackend(nullptr);
    TextureCache::instance().reset();
    director->setRenderBackend(nullptr);
    backend.reset();
    return exitCode;
}

} // namespace sw
