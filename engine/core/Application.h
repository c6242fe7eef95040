#pragma once

#include "system/DeviceLanguage.h"

#include <functional>
#include <string>

namespace sw {

// The game's application object: exactly one exists. The platform entry (the desktop
// runner) creates it, calls run() and forwards the window's background and foreground
// events to the two hooks.
class Application {
public:
    // Fills in the next frame's dt, after queueing that frame's input and presenting the
    // previous one; false stops the loop.
    using FrameSource = std::function<bool(float& dt)>;

    static Application* getInstance();

    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The device's language as a lower-case code ("de") and as one of the known languages.
    std::string getCurrentLanguageCode() const;
    LanguageType getCurrentLanguage() const;

    // Launches, then steps the director once per frame from `nextFrame` until the director
    // ends or the source stops. 0 on a normal end, 1 when launching failed.
    int run(const FrameSource& nextFrame);

protected:
    Application();
};

} // namespace sw
