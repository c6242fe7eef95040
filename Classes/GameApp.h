#pragma once

#include "core/Application.h"

namespace sw {

// The application object the platform entry creates: the start-up sequence, the scene the
// game starts with, and what happens when the application leaves and returns to the screen.
class GameApp : public Application {
public:
    // The desktop window size; the phone uses its screen.
    static int screenResolutionX;
    static int screenResolutionY;

    // Seeds the random sources from the clock, unless a seed was set before.
    GameApp();
    ~GameApp() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Search paths "mobile", the language code, then the resource root; again on every
    // change of language.
    static void configurePath();
    // The sound macros of "ini/my_mysounds.xml", the platform and setting macros, the
    // bonus-item tier macros and the first-run gift of bonus items.
    void loadXmlValues();
    void prepare();
    void initWindow();
    // Height 768; width follows the frame's aspect ratio up to 1366, beyond which the frame
    // gets side borders.
    void initDesignResolution();
    void startScene();
};

} // namespace sw
