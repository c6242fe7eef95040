/*
 * Keeps the single application object and drives the frame loop, passing each dt from the frame
 * source to the director.
 */
#include "core/Application.h"

#include "base/Macros.h"
#include "core/Director.h"

namespace sw {

namespace {
Application* current = nullptr;
} // namespace

Application* Application::getInstance() {
    return current;
}

Application::Application() {
    SW_ASSERT(current == nullptr);
    current = this;
}

Application::~Application() {
    current = nullptr;
}

std::string Application::getCurrentLanguageCode() const {
    return deviceLanguageCode();
}

LanguageType Application::getCurrentLanguage() const {
    return deviceLanguageType();
}

int Application::run(const FrameSource& nextFrame) {
    if (!applicationDidFinishLaunching()) {
        return 1;
    }
    Director* director = Director::getInstance();
    float dt = 0;
    // The director is asked first, so once it has ended no further frame is requested from the
    // source.
    while (!director->isEnded() && nextFrame(dt)) {
        director->stepFrame(dt);
    }
    return 0;
}

} // namespace sw
