/*
 * Shows the level loading screen without an application and checks what it works out on entering:
 * the hint, the units in the level's waves, the sheets to load and the replay count. Level and
 * unit descriptions are written into the shared root by the tests, under level numbers used once,
 * because descriptions are cached for the process. The last tests follow the screen's own timer to
 * the handover and check its appearance.
 */
#include "ShellFixture.h"

#include "ImageManager.h"
#include "LayerLoader.h"
#include "LevelLoadingScene.h"
#include "UserData.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "nodes/Label.h"
#include "nodes/ProgressTimer.h"
#include "support/LogCapture.h"

#include <map>

namespace sw::test {
namespace {

using Counts = std::map<std::string, unsigned>;

class LevelLoadingSceneTest : public ShellTest {
protected:
    // The screen reads and writes the user store, and with no application running the store has to
    // be opened here.
    void SetUp() override {
        ShellTest::SetUp();
        openStore();
    }

    // The scene change is applied before returning, so the caller gets a scene that has already
    // been entered.
    LevelLoadingScene::Pointer show(int level, int mode = 0) {
        LevelLoadingScene::Pointer scene = LevelLoadingScene::create(level, mode);
        director()->replaceScene(scene);
        director()->applyPendingSceneChanges();
        return scene;
    }
};

TEST_F(LevelLoadingSceneTest, HintsRunThroughTheLaunchesAndWrapAtHintMax) {
    // index read -> hint shown; three hints, so index 7 shows hint 1.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {7, 1}};
    const char* texts[] = {"Hint A", "Hint B", "Hint C"};
    const char* characters[] = {"char_a", "char_b", "char_c"};
    for (auto [index, hint] : cases) {
        store().write("level_loading_hint_index", index);
        LevelLoadingScene::Pointer scene = show(0);
        EXPECT_EQ(scene->getHintIndex(), hint) << "index " << index;
        // The stored index grows without wrapping, so index 7 is followed by 8; the wrap is made
        // when a hint is chosen.
        EXPECT_EQ(store().get<int>("level_loading_hint_index", 0), index + 1);
        auto* advice = dynamic_cast<Label*>(scene->getChildByPath("cloud/advice"));
        ASSERT_NE(advice, nullptr);
        EXPECT_EQ(advice->getString(), texts[hint]);
        // Exactly one character may be visible, the one that belongs to the hint.
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(scene->getChildByName(characters[c])->isVisible(), c == hint) << characters[c];
        }
    }
}

TEST_F(LevelLoadingSceneTest, UnitsAreCountedFromTheWavesAndFromSpawningUnits) {
    // The runner comes to 7: 5 from the first wave, 1 as a creep, and 1 spawned by the mother. The
    // creep with an empty name counts nothing. The brute waves have counts of 2 and 1 but must
    // give 19, so their templates weigh in.
    writeContent("ini/maps/my_mymap50.xml", R"(<level><waves>
        <wave name="runner" count="5"/>
        <wave name="brute" count="2" template="ini/maps/my_mygriego_part.xml"/>
        <wave name="brute" count="1" template="ini/maps/my_myother_part.xml"/>
        <wave><creep name="runner"/><creep name="mother"/><creep name=""/></wave>
      </waves>
      <waves_hard><wave name="flyer" count="4"/></waves_hard></level>)");
    // The mother's own description is read for the units it spawns; they are counted in addition
    // to the mother herself.
    writeContent("ini/units/my_mymother.xml", R"(<unit><events><eventlist><wavegenerator><wave>
        <creep name="runner"/><creep name="whelp"/><creep name="whelp"/>
      </wave></wavegenerator></eventlist></events></unit>)");

    LevelLoadingScene::Pointer normal = show(50, 0);
    EXPECT_EQ(normal->getUnitCounts(), (Counts{{"brute", 19}, {"mother", 1}, {"runner", 7}, {"whelp", 2}}));
    EXPECT_EQ(normal->getCountUnitsOnLevel(), 29u);
    // Mode 1 counts the waves under waves_hard in place of the normal ones, so the flyers stand
    // alone.
    LevelLoadingScene::Pointer hard = show(50, 1);
    EXPECT_EQ(hard->getUnitCounts(), (Counts{{"flyer", 4}}));
}

TEST_F(LevelLoadingSceneTest, TheDevelopmentLevelFileIsPreferredAndAMissingOneCountsNothing) {
    writeContent("ini/maps/my_mymap51.xml",
                 R"(<level><waves><wave name="runner" count="1"/></waves></level>)");
    writeContent("ini/maps/my_mymap51_d.xml",
                 R"(<level><waves><wave name="brute" count="3"/></waves></level>)");
    // The file with the _d suffix replaces the other and is not added to it: no runner appears.
    EXPECT_EQ(show(51)->getUnitCounts(), (Counts{{"brute", 3}}));
    // Level 59 has no file at all; the screen still opens, with empty counts.
    EXPECT_TRUE(show(59)->getUnitCounts().empty());
}

TEST_F(LevelLoadingSceneTest, OptionalSheetsLoadOnlyForUnitsOnTheLevel) {
    writeContent("ini/maps/my_mymap52.xml",
                 R"(<level><waves><wave name="runner" count="2"/></waves></level>)");
    // Compared as a difference, so the test does not depend on how many scopes are open already.
    const std::size_t scopes = ImageManager::shared().getScopeCount();
    LevelLoadingScene::Pointer scene = show(52);
    EXPECT_EQ(ImageManager::shared().getScopeCount(), scopes + 1) << "each battle opens its own image scope";

    auto* loader = dynamic_cast<LayerLoader*>(scene->getChildByTag(LevelLoadingScene::kLoaderTag));
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->isVisible());
    // A sheet's bundle is matched against the unit names: the level has runners and no ghost, so
    // the ghost's sheet is left out.
    const std::vector<LayerLoader::Atlas> sheets{{"images/sheet.plist", "always"},
                                                 {"images/runner.plist", "runner"}};
    EXPECT_EQ(loader->getAtlases(), sheets) << "the always-loaded sheet and the runner's, not the ghost's";
    EXPECT_EQ(loader->getTextureCount(), 2u);
}

TEST_F(LevelLoadingSceneTest, TheScreenLasts10Point1SecondsWhateverTheLoadingDoes) {
    LogCapture log;
    LevelLoadingScene::Pointer scene = show(0);
    auto* bar = dynamic_cast<ProgressTimer*>(scene->getChildByPath("progress/bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);

    // Half of 10.1 s is 5.05 s, which is 303 frames of 1/60 s.
    step(303); // 5.05 s
    EXPECT_NEAR(bar->getPercentage(), 50, 0.1);
    step(300); // 10.05 s
    EXPECT_FALSE(scene->isHandedOver()) << "the sheets loaded long ago; the timer still runs";
    // 607 frames in all are 10.12 s, the first check past the 10.1 s limit; 603 frames were 10.05
    // s.
    step(4);
    EXPECT_TRUE(scene->isHandedOver());
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    EXPECT_TRUE(log.contains("the battle scene of level 0 cannot be built yet"));
}

TEST_F(LevelLoadingSceneTest, EveryVisitCountsAsAReplayOfThatLevelAndMode) {
    show(3, 1);
    show(3, 1);
    // Entering the screen is what counts, so two visits make 2 with no battle played. The other
    // mode of the same level keeps its own count.
    EXPECT_EQ(store().level_getReplayCount(3, 1), 2);
    EXPECT_EQ(store().level_getReplayCount(3, 0), 0);
}

TEST_F(LevelLoadingSceneTest, ItsModalShadowIsInvisibleAndAppearanceRuns) {
    LevelLoadingScene::Pointer scene = show(0);
    EXPECT_FLOAT_EQ(scene->getOpacityShadowFade(), 0);
    // The tag 7 is set by the description's appearance event, so it shows that the event ran.
    EXPECT_EQ(scene->getChildByName("cloud")->getTag(), 7);
}

} // namespace
} // namespace sw::test
