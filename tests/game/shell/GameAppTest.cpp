/*
 * Launches the application on the fixture's small resource root and checks what the launch sets
 * up, what a restart reads back from the user data, and what the game reset clears. `launch` makes
 * and starts an application, while `quit` drops it with its store and services but keeps the
 * files, so a quit followed by a launch stands for a restart. The later tests cover random seeding
 * and the design resolution, mostly on an application that is made but not launched.
 */
#include "ShellFixture.h"

#include "AppWindow.h"
#include "AudioEngine.h"
#include "Events.h"
#include "GameApp.h"
#include "GameReset.h"
#include "GameServices.h"
#include "Language.h"
#include "SmartScene.h"
#include "TitleLayer.h"
#include "UserData.h"
#include "core/Director.h"
#include "loadxml/xmlLoader.h"
#include "system/AudioPlayer.h"
#include "system/FileUtils.h"
#include "system/Random.h"
#include "system/RecordingAudioBackend.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace sw::test {
namespace {

using GameAppTest = ShellTest;

// The order matters to the callers: the platform folder comes first, then the language folder,
// then the root as an empty path.
std::vector<std::string> searchPaths() {
    return FileUtils::instance().getSearchPaths();
}

TEST_F(GameAppTest, LaunchRunsTheTitleInALayeredScene) {
    launch();
    auto* scene = dynamic_cast<SmartScene*>(director()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(dynamic_cast<TitleLayer*>(scene->getMainLayer()), nullptr);
    EXPECT_EQ(AppWindow::getTitle(), "Stonewatch");
    EXPECT_TRUE(EventScene::GetScene);
}

TEST_F(GameAppTest, SearchPathsFollowTheLanguage) {
    launch();
    EXPECT_EQ(searchPaths(), (std::vector<std::string>{"mobile", "en", ""}));
    // The change reaches the running application, which replaces the language entry and leaves its
    // neighbours in place.
    Language::shared().set("ru");
    EXPECT_EQ(searchPaths(), (std::vector<std::string>{"mobile", "ru", ""}));
}

TEST_F(GameAppTest, TheWindowTitleIsInTheCurrentLanguage) {
    // Chosen before the launch, so the title and the paths must be right from the start and not
    // after a later change.
    Language::shared().set("de");
    launch();
    EXPECT_EQ(AppWindow::getTitle(), "Steinwacht");
    EXPECT_EQ(searchPaths()[1], "de");
}

TEST_F(GameAppTest, SoundsAndPlatformMacrosAreDefined) {
    launch();
    struct Case {
        const char* text;
        const char* expanded;
    };
    // The sound values are macros built from macros: "##sound_dir##Click##sound_ext##" in the
    // sounds file has to come out as a full path, so the folder and extension must be defined by
    // then.
    const Case cases[] = {
        {"##sound_button##", "audio/sound/Click.ogg"},
        {"##music_map##", "audio/music/map.ogg"},
        {"##MOBILE_visible##", "yes"},
        {"##PLATFORM_PC##", "no"},
        {"##PLATFORM_MOBILE##", "yes"},
        {"##PLATFORM_ANDROID##", "yes"},
        {"##fullscreen##", "on"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xmlLoader::macros::parse(c.text), c.expanded) << c.text;
    }
}

TEST_F(GameAppTest, BonusItemTierMacrosFollowTheItemLevels) {
    struct Case {
        int level;
        const char* tier;
    };
    // Levels on both sides of each step: 3 still gives tier 1 and 4 gives tier 2, 6 still gives 2
    // and 7 gives 3.
    const Case cases[] = {{0, "1"}, {1, "1"}, {3, "1"}, {4, "2"}, {6, "2"}, {7, "3"}};
    for (const Case& c : cases) {
        // The level has to be in the saved file before the launch, since the macros are checked
        // right after it. A store is opened without an application, written, saved and dropped,
        // and then the launch reads the file.
        openStore();
        store().write("BonusItemLevelbonusitem_icebomb", c.level);
        store().save();
        quit();
        launch();
        EXPECT_EQ(xmlLoader::macros::get("bonusitem_icebomb_level"), c.tier) << "level " << c.level;
        // No level is written for this item, so it stays at tier 1 whatever the other item has.
        EXPECT_EQ(xmlLoader::macros::get("bonusitem_lighting_level"), "1");
        quit();
    }
}

TEST_F(GameAppTest, TheFirstRunGiftOfBonusItemsIsGivenOnce) {
    launch();
    EXPECT_TRUE(store().get<bool>("ItemShop_award", false));
    EXPECT_EQ(store().get<int>("bonusitembonusitem_dynamit", 0), 10);
    EXPECT_EQ(store().get<int>("bonusitembonusitem_firerain", 0), 10);

    quit();
    launch();
    // A second gift added to the first would make this 20.
    EXPECT_EQ(store().get<int>("bonusitembonusitem_dynamit", 0), 10) << "read back, not given again";
}

TEST_F(GameAppTest, SoundSwitchesAreKeptInTheUserData) {
    launch();
    AudioEngine::shared().soundEnabled(false);
    // The default passed to `get` is the opposite of the expected value, so a missing key would
    // fail the check.
    EXPECT_FALSE(store().get<bool>("sound_enabled", true));
    EXPECT_FALSE(AudioEngine::shared().isSoundEnabled());
    AudioEngine::shared().musicEnabled(false);
    store().save();

    quit();
    launch();
    EXPECT_FLOAT_EQ(AudioPlayer::instance().getEffectsVolume(), 0) << "the stored switch is applied";
    EXPECT_FLOAT_EQ(AudioPlayer::instance().getMusicVolume(), 0);
}

TEST_F(GameAppTest, AGameServicesConnectionIsRememberedAndSignsInAgain) {
    launch();
    EXPECT_FALSE(GameServices::isSignedIn()) << "never connected: nothing starts on its own";
    GameServices::signIn();
    EXPECT_TRUE(store().get<bool>("playServesesIsWasConnected", false));

    quit();
    // Sign-in state is cleared as well, so being signed in below can come from the remembered
    // connection alone.
    GameServices::reset();
    launch();
    EXPECT_TRUE(GameServices::isSignedIn());
}

TEST_F(GameAppTest, BackgroundPausesTheLoopAndTheSoundAndForegroundResumesThem) {
    GameApp& app = launch();
    // A cast to a reference throws std::bad_cast if the backend is another kind, so the test
    // cannot go on with the wrong one.
    auto& backend = dynamic_cast<RecordingAudioBackend&>(AudioPlayer::instance().backend());
    // Drops the calls made during the launch, leaving those of the two transitions.
    backend.clearCalls();

    app.applicationDidEnterBackground();
    EXPECT_FALSE(director()->isAnimating());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimating());

    std::vector<AudioOp> ops;
    for (const AudioCall& call : backend.calls()) {
        ops.push_back(call.op);
    }
    // The whole sequence is compared, so an extra, missing or reordered call fails: effects go
    // before music both in pausing and in resuming.
    EXPECT_EQ(ops, (std::vector<AudioOp>{AudioOp::PauseAllEffects, AudioOp::PauseMusic,
                                         AudioOp::ResumeAllEffects, AudioOp::ResumeMusic}));
}

// Both random streams, as a replay reads them.
std::pair<std::vector<long>, std::vector<float>> draws() {
    std::pair<std::vector<long>, std::vector<float>> drawn;
    // The two generators are read in turn, so a draw taken from either one by other code would
    // shift the values that follow.
    for (int i = 0; i < 6; ++i) {
        drawn.first.push_back(lrand48());
        drawn.second.push_back(random01());
    }
    return drawn;
}

TEST_F(GameAppTest, ASeedHoldsWhetherTheApplicationIsMadeBeforeOrAfterIt) {
    seedRandomness(2024);
    const auto expected = draws();

    seedRandomness(2024);
    // Making the application must neither seed again nor draw a number, or the sequence would
    // differ from the expected one.
    auto app = std::make_unique<GameApp>();
    EXPECT_EQ(draws(), expected) << "seeded, then the application made";
    // The first application goes before the second is made, so two never exist together.
    app.reset();

    app = std::make_unique<GameApp>();
    seedRandomness(2024);
    EXPECT_EQ(draws(), expected) << "the application made, then seeded";
}

TEST_F(GameAppTest, WithoutASeedTheApplicationSeedsFromTheClock) {
    ASSERT_FALSE(isRandomnessSeeded()) << "the reset forgets any seed";
    GameApp app;
    EXPECT_TRUE(isRandomnessSeeded());
}

// What a launch leaves behind in the process is gone after the game's reset: a new service
// runs its set-up again, and no hook of the launch is left to reach the old application.
TEST_F(GameAppTest, TheGameResetLeavesNothingOfALaunch) {
    launch();
    // Leaves the switch off and the service created, so the volume of 1 and the enabled sound
    // checked after the reset cannot be leftovers.
    AudioEngine::shared().soundEnabled(false);
    ASSERT_TRUE(EventScene::GetScene);
    ASSERT_TRUE(AudioEngine::IsSoundEnabled);
    // The application goes before the store, in the order `TearDown` uses, and both are gone when
    // the game is reset.
    _app.reset();
    _store.reset();

    resetGame();
    EXPECT_FALSE(EventScene::GetScene);
    EXPECT_FALSE(AudioEngine::IsSoundEnabled);
    EXPECT_FALSE(AudioEngine::IsMusicEnabled);
    // An undefined macro is replaced by its bare name, without the marks.
    EXPECT_EQ(xmlLoader::macros::parse("##PLATFORM_PC##"), "PLATFORM_PC");
    EXPECT_EQ(FileUtils::instance().getSearchPaths(), std::vector<std::string>{""});
    EXPECT_FALSE(GameServices::isSignedIn());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_FLOAT_EQ(AudioPlayer::instance().getEffectsVolume(), 1) << "the switch is the service's";

    // A new language service, which the old application does not watch.
    FileUtils::instance().setResourceRoot(root());
    Language::shared().set("ru");
    EXPECT_EQ(Language::shared().getCurrentLanguage(), "ru");
    EXPECT_EQ(FileUtils::instance().getSearchPaths(), std::vector<std::string>{""})
        << "no observer of the old launch moved the search paths";
    EXPECT_TRUE(AudioEngine::shared().isSoundEnabled());
}

// The parameter pairs a frame size with the design width expected for it.
class DesignResolutionTest : public ShellTest,
                             public ::testing::WithParamInterface<std::pair<Size, float>> {};

TEST_P(DesignResolutionTest, HeightIs768AndTheWidthFollowsTheFrameUpTo1366) {
    director()->setFrameSize(GetParam().first.width, GetParam().first.height);
    GameApp app;
    // Called directly, without a launch, so the frame size set above is the one it works from.
    app.initDesignResolution();
    EXPECT_FLOAT_EQ(director()->getDesignResolutionSize().height, 768);
    EXPECT_NEAR(director()->getDesignResolutionSize().width, GetParam().second, 0.01);
}

// The width is 768 times the frame's aspect ratio, up to 1366. 1920x1080 gives 768 * 1920 / 1080 =
// 1365.33, just under the limit; 2560x1080 would give 1820.4 and is held at 1366. The two 4:3
// frames both give 1024, so the size of the frame alone changes nothing.
INSTANTIATE_TEST_SUITE_P(Frames, DesignResolutionTest,
                         ::testing::Values(std::pair(Size(1024, 768), 1024.f),
                                           std::pair(Size(2048, 1536), 1024.f),
                                           std::pair(Size(1920, 1080), 1365.33f),
                                           std::pair(Size(2560, 1080), 1366.f)));

} // namespace
} // namespace sw::test
