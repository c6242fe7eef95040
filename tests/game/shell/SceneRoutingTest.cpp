/*
 * Checks that scenes are built from their names and that switching the screen mode stores the
 * setting and asks about a restart. Names the builder knows but cannot build yet, and names it
 * does not know, both give null and differ in the log line. The screen mode tests run on a
 * launched application and answer the question through its menu.
 */
#include "ShellFixture.h"

#include "Events.h"
#include "GameApp.h"
#include "LevelLoadingScene.h"
#include "MenuItem.h"
#include "SceneBuilder.h"
#include "ScreenMode.h"
#include "SmartScene.h"
#include "UserData.h"
#include "layers/DialogConfirm.h"
#include "loadxml/xmlLoader.h"
#include "support/LogCapture.h"

namespace sw::test {
namespace {

using SceneRoutingTest = ShellTest;

TEST_F(SceneRoutingTest, ScenesAreBuiltByName) {
    openStore();
    // The digits after "game" are the level, and without a mode the normal one, 0, is used.
    IntrusivePtr<Scene> loading = buildScene("game0");
    auto* level = dynamic_cast<LevelLoadingScene*>(loading.ptr());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getLevelIndex(), 0);
    EXPECT_EQ(level->getGameMode(), 0);

    LogCapture log;
    for (const char* later : {"map", "inventory"}) {
        EXPECT_EQ(buildScene(later), nullptr);
        EXPECT_TRUE(log.contains(std::string("[") + later + "] cannot be built yet")) << later;
    }
    EXPECT_EQ(buildScene("nowhere"), nullptr);
    EXPECT_TRUE(log.contains("no scene is named [nowhere]"));

    // The names the program offers for --scene are the ones the builder knows.
    log.clear();
    // The results are ignored; the log tells whether a name was unknown.
    for (const std::string& name : sceneNames()) {
        buildScene(name);
    }
    EXPECT_FALSE(log.contains("no scene is named")) << log.lines().back();
}

class ScreenModeTest : public ShellTest {
protected:
    // The question is the last layer of the topmost stack entry. With a single entry there is
    // nothing above the main layer, and the result is null.
    DialogConfirm* question() {
        auto* scene = dynamic_cast<SmartScene*>(director()->getRunningScene());
        const auto& stack = scene->getStack();
        return stack.size() > 1 ? dynamic_cast<DialogConfirm*>(stack.back().back().ptr()) : nullptr;
    }

    void answer(const char* button) {
        DialogConfirm* dialog = question();
        ASSERT_NE(dialog, nullptr);
        dynamic_cast<kxMenuItem*>(dialog->getChildByPath(std::string("menu/") + button))->activate();
        // Gives the dialog time to go, so that `question` returns null afterwards.
        step(40);
    }
};

TEST_F(ScreenModeTest, SwitchingTwiceRestoresTheSettingAndItsMacro) {
    launch();
    kxMenuItem::Pointer item = kxMenuItem::create("images/b.png", nullptr);
    // The pictures the switch shows for each state are read from the item's parameters.
    item->getParamCollection()["on"] = "images/a.png";
    item->getParamCollection()["off"] = "images/b.png";

    switchScreenMode(item);
    // One frame brings up the question that `answer` looks for.
    step();
    // The defaults passed here and after the second switch are the opposite of what is expected,
    // so an unwritten key would fail.
    EXPECT_FALSE(store().get<bool>("use_fullscreen", true));
    EXPECT_EQ(xmlLoader::macros::get("fullscreen"), "off");
    EXPECT_EQ(item->getImageNormal(), "images/b.png");
    answer("no");
    EXPECT_FALSE(director()->isEnded()) << "No keeps the game running";
    EXPECT_EQ(question(), nullptr);

    switchScreenMode(item);
    step();
    EXPECT_TRUE(store().get<bool>("use_fullscreen", false));
    EXPECT_EQ(xmlLoader::macros::get("fullscreen"), "on");
    EXPECT_EQ(item->getImageNormal(), "images/a.png");
    answer("no");

    // Nothing is saved by hand before quitting, so the value read back was saved by the switch
    // itself.
    quit();
    launch();
    EXPECT_TRUE(store().get<bool>("use_fullscreen", false)) << "saved at once";
}

TEST_F(ScreenModeTest, YesEndsTheApplication) {
    launch();
    // The item may be null; then there is no picture to change, and the question is still asked.
    switchScreenMode(nullptr);
    step();
    answer("yes");
    EXPECT_TRUE(director()->isEnded());
}

} // namespace
} // namespace sw::test
