#pragma once

#include "GameApp.h"
#include "GameReset.h"
#include "UserData.h"
#include "support/EngineTest.h"
#include "support/PackTest.h"
#include "support/TempDir.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"

#include <gtest/gtest.h>

#include <memory>

namespace sw::test {

// The game on the pack the build made, in English, on a writable directory of its own;
// launch() runs the start-up as the program does. For suites that link the game.
class GameOnPackTest : public EngineTest {
protected:
    void resetProcess() override { resetGame(); }
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::instance().setResourceRoot(builtPack());
        FileUtils::instance().setWritablePath(_writable.path());
        setDeviceLanguageOverride("en");
        __userdata::reset();
    }
    void TearDown() override {
        EngineTest::TearDown();
        _app.reset();
        __userdata::reset();
    }

    void launch() {
        _app = std::make_unique<GameApp>();
        ASSERT_TRUE(_app->applicationDidFinishLaunching());
    }

    TempDir _writable;
    std::unique_ptr<GameApp> _app;
};

} // namespace sw::test
