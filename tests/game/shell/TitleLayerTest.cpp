/*
 * Follows the title screen from a launch to the request for the map: appearance, loading with a
 * filling bar, disappearance, next scene. The steps are recognised by the label's tag, the loader
 * child and the log, and the times come from the delays in the fixture's title description. Other
 * tests cover the description chosen for a language, the Back key and the profile callback.
 */
#include "ShellFixture.h"

#include "GameApp.h"
#include "ImageManager.h"
#include "Language.h"
#include "LayerLoader.h"
#include "SmartScene.h"
#include "TitleLayer.h"
#include "UserData.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "nodes/ProgressTimer.h"
#include "support/LogCapture.h"

namespace sw::test {
namespace {

class TitleLayerTest : public ShellTest {
protected:
    // Null when no layered scene is running or its main layer is something else.
    TitleLayer* title() {
        auto* scene = dynamic_cast<SmartScene*>(director()->getRunningScene());
        return scene ? dynamic_cast<TitleLayer*>(scene->getMainLayer()) : nullptr;
    }

    // Seconds of scene time in 1/60 s frames.
    void run(float seconds) { step(int(seconds * 60 + 0.5f)); }
};

TEST_F(TitleLayerTest, TheLanguageHasItsOwnFileAndOthersFallBackToTheCommonOne) {
    struct Case {
        const char* language;
        bool ownFile;
    };
    for (const Case& c : {Case{"ru", true}, Case{"de", false}, Case{"en", false}}) {
        // Set before the launch, because the title chooses its description when it is built.
        // `quit` then drops the language service, so each case starts afresh.
        Language::shared().set(c.language);
        launch();
        ASSERT_NE(title(), nullptr);
        EXPECT_EQ(title()->getChildByName("russian") != nullptr, c.ownFile) << c.language;
        EXPECT_NE(title()->getChildByName("label"), nullptr)
            << c.language << ": the common file is its template";
        quit();
    }
}

TEST_F(TitleLayerTest, AppearanceThenLoadingThenDisappearanceThenTheMap) {
    LogCapture log;
    launch();
    TitleLayer* layer = title();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getChildByName("label")->getTag(), 1) << "appearance ran on entering";
    EXPECT_EQ(layer->getTextures(), (std::vector<std::string>{"images/a.png", "images/b.png"}));
    ASSERT_EQ(layer->getAtlases().size(), 1u);

    // 0.4 s is short of the 0.5 s appearance; the next 0.2 s goes past it, and the loader must be
    // there.
    run(0.4f);
    EXPECT_EQ(layer->getChildByTag(TitleLayer::kLoaderTag), nullptr) << "loading waits for the appearance";
    run(0.2f);
    auto* loader = dynamic_cast<LayerLoader*>(layer->getChildByTag(TitleLayer::kLoaderTag));
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getName(), "loading");
    EXPECT_EQ(loader->getPosition(), Point(100, 50));
    EXPECT_EQ(loader->getTextureCount(), 3u) << "two pictures and the sheet's";

    // Two frames are enough to load everything, yet the loader stays until its bar has filled.
    step(2);
    EXPECT_EQ(loader->getLoadedCount(), 3u);
    EXPECT_NE(ImageManager::shared().spriteFrame("sheet::dot.png"), nullptr);
    EXPECT_EQ(layer->getChildByName("label")->getTag(), 1) << "the bar is still filling";

    // The time to fill 100 percent plus a margin of 0.1 s. The margin is shorter than the 0.25 s
    // disappearance, so the map must not have been requested yet.
    run(100 / LayerLoader::kFillPercentPerSecond + 0.1f);
    EXPECT_EQ(layer->getChildByTag(TitleLayer::kLoaderTag), nullptr);
    EXPECT_EQ(layer->getChildByName("label")->getTag(), 2) << "disappearance ran";
    EXPECT_FALSE(log.contains("[map]"));
    run(0.3f);
    EXPECT_TRUE(log.contains("buildScene: the scene [map] cannot be built yet"));
    EXPECT_EQ(director()->getRunningScene()->getChildrenCount(), 1u)
        << "the title stays until the map exists";
}

TEST_F(TitleLayerTest, TheBackKeyDuringLoadingDoesNotCutItShort) {
    launch();
    TitleLayer* layer = title();
    // Past the 0.5 s appearance, so the key arrives while the loader is at work.
    run(0.6f);
    key(KeyCode::Back);
    step();
    EXPECT_NE(layer->getChildByTag(TitleLayer::kLoaderTag), nullptr);
    EXPECT_EQ(layer->getParent(), director()->getRunningScene());
}

TEST_F(TitleLayerTest, UserProfileCallbackSwitchesAndActivatesTheProfile) {
    launch();
    // The part after the colon is the name of the profile to switch to.
    TitleLayer::Callback callback = title()->get_callback_by_description("userprofile:second");
    ASSERT_TRUE(callback);
    callback(nullptr);
    EXPECT_EQ(store().getProfile(), "second");
    // The current profile's name is kept in the common data, while the "activated" flag below is
    // read through the profile just chosen.
    EXPECT_EQ(store().commondata_get_str("current"), "second");
    EXPECT_TRUE(store().get<bool>("activated", false));
}

} // namespace
} // namespace sw::test
