#pragma once

#include "GameApp.h"
#include "UserData.h"
#include "core/Director.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace sw::test {

// A one-pixel white PNG.
std::string whitePixel();
// A sprite sheet of one-pixel frames, as the engine reads it.
std::string sheetPlist(const std::string& picture, const std::vector<std::string>& frames);

// The shell's screens on a small resource root of their own: texts in English, Russian and
// German, a sounds file, a title with a Russian variant, a loading screen with three hints,
// dialogs, and level and unit files under ini/maps/ and ini/units/. Descriptions are cached
// for the process, so every test sees the same root; each test gets a fresh writable
// directory (a first run) and the game reset before and after it (a fresh user store,
// language, image scopes, macros, sound and hooks).
class ShellTest : public EngineTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
    void resetProcess() override;

    // A new application, launched; the previous one goes first.
    GameApp& launch();
    // The store of the running application, or the one `openStore` made.
    kxUserData& store();
    // A user store for tests that run a screen without the application.
    void openStore();
    // Forgets the application and the store as a restart would; the files stay.
    void quit();

    static const std::string& root();
    // Writes a file into the root; use a path no other test reads.
    static void writeContent(const std::string& relative, const std::string& contents);

    TempDir _writable;
    std::unique_ptr<GameApp> _app;
    std::unique_ptr<kxUserData> _store;

private:
    static TempDir* _root;
};

} // namespace sw::test
