/*
 * Checks a scene that keeps its layers in a stack of groups, with the main layer in the lowest
 * one. An exclusive push pauses what lies below and opens a new group over a shadow; a
 * non-exclusive push joins the top group. A layer is closed by removing it from its parent: the
 * scene notices, drops the group once it is empty and resumes the one beneath. Some tests remove
 * layers while they are paused or while another scene covers this one, where the scene catches up
 * later. settle() lets fades finish before shadows are counted.
 */
#include "SmartScene.h"

#include "core/Director.h"
#include "nodes/Layer.h"
#include "nodes/Sprite.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"
#include "system/FileUtils.h"

#include <vector>

namespace sw {
namespace {

// Keeps the push and pop notifications in order. The main layer handed to create() is not among
// them, as the tests expect the dialog alone.
class RecordingScene : public SmartScene {
public:
    static IntrusivePtr<RecordingScene> create(Layer* main) { return makeAndInit<RecordingScene>(main); }
    void onLayerPushed(Layer* layer) override { pushed.push_back(layer); }
    void onLayerPoped(Layer* layer) override { poped.push_back(layer); }

    std::vector<Layer*> pushed;
    std::vector<Layer*> poped;
};

// A one-pixel white PNG, the shadow picture every screen uses.
const std::string kWhitePixel(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
    "\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0b\x49\x44\x41\x54\x78\x9c\x63\xf8\x0f\x04\x00"
    "\x09\xfb\x03\xfd\xfb\x5e\x6b\x2b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    68);

class SmartSceneTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The picture has to be on disk under the resource root before a shadow is built.
        // kWhitePixel states its length because its bytes include zeros, at which a plain C string
        // would end.
        _root.write("images/my_mysquare.png", kWhitePixel);
        FileUtils::instance().setResourceRoot(_root.path());
        _main = Layer::create();
        _scene = RecordingScene::create(_main);
        director()->replaceScene(_scene);
        // replaceScene() leaves the change pending; until it is applied the scene is not entered
        // and its layers do not run.
        director()->applyPendingSceneChanges();
    }

    // An owning pointer, so that a test can still query a layer after the scene has let go of it.
    IntrusivePtr<Layer> layer() { return IntrusivePtr<Layer>(Layer::create()); }

    // Finds shadows by name among the scene's children, so one that is still fading out is
    // included, while getShadowCount() has already dropped it. The pointers are not owned; fetch
    // them again after each settle().
    std::vector<Node*> shadowsOnStage() const {
        std::vector<Node*> shadows;
        for (Node* child : _scene->getChildren()) {
            if (child->getName() == "shadow") {
                shadows.push_back(child);
            }
        }
        return shadows;
    }

    // Long enough for any shadow fade of 0.2 s.
    void settle() { step(20); }

    test::TempDir _root;
    IntrusivePtr<Layer> _main;
    IntrusivePtr<RecordingScene> _scene;
};

TEST_F(SmartSceneTest, ExclusivePushPausesTheMainLayerAndClosingResumesIt) {
    auto dialog = layer();
    _scene->pushLayer(dialog, true);
    settle();

    EXPECT_FALSE(_main->isRunning());
    EXPECT_TRUE(dialog->isRunning());
    ASSERT_EQ(shadowsOnStage().size(), 1u);
    EXPECT_EQ(shadowsOnStage()[0]->getOpacity(), 128);
    EXPECT_EQ(_scene->getStack().size(), 2u);

    dialog->removeFromParent();
    EXPECT_TRUE(_main->isRunning());
    EXPECT_EQ(_scene->getStack().size(), 1u);
    EXPECT_EQ(_scene->getShadowCount(), 0u);
    ASSERT_EQ(shadowsOnStage().size(), 1u) << "the shadow fades out before it goes";
    settle();
    EXPECT_TRUE(shadowsOnStage().empty());
    EXPECT_EQ(_scene->pushed, std::vector<Layer*>{dialog.ptr()});
    EXPECT_EQ(_scene->poped, std::vector<Layer*>{dialog.ptr()});
}

TEST_F(SmartSceneTest, ShadowCoversTheDesignAreaDirectlyUnderThePushedLayer) {
    auto dialog = layer();
    _scene->pushLayer(dialog, true);
    settle();

    auto shadows = shadowsOnStage();
    ASSERT_EQ(shadows.size(), 1u);
    EXPECT_EQ(dialog->getLocalZOrder(), 2);
    EXPECT_EQ(shadows[0]->getLocalZOrder(), 1);
    // The picture is one pixel in size, so the scale equals the size of the area; (683, 384) is
    // the middle of 1366 × 768.
    EXPECT_FLOAT_EQ(shadows[0]->getScaleX(), 1366);
    EXPECT_FLOAT_EQ(shadows[0]->getScaleY(), 768);
    EXPECT_EQ(shadows[0]->getContentSize(), Size(1, 1));
    EXPECT_EQ(shadows[0]->getPosition(), Point(683, 384));
}

TEST_F(SmartSceneTest, TwoExclusivePushesGiveTwoShadowsAndClosingTheUpperKeepsTheLower) {
    auto first = layer();
    auto second = layer();
    _scene->pushLayer(first, true);
    _scene->pushLayer(second, true);
    settle();

    EXPECT_FALSE(first->isRunning());
    EXPECT_EQ(shadowsOnStage().size(), 2u);
    // Shadow and layer take two z orders per exclusive push: 1 and 2 for the first, 3 and 4 for
    // the second.
    EXPECT_EQ(second->getLocalZOrder(), 4);
    EXPECT_EQ(shadowsOnStage()[1]->getLocalZOrder(), 3);

    second->removeFromParent();
    settle();
    EXPECT_TRUE(first->isRunning());
    EXPECT_FALSE(_main->isRunning());
    EXPECT_EQ(shadowsOnStage().size(), 1u);
    EXPECT_EQ(shadowsOnStage()[0]->getLocalZOrder(), 1);
}

TEST_F(SmartSceneTest, NonExclusivePushSharesTheTopGroupWithoutShadowOrPause) {
    auto panel = layer();
    // The panel joins the main layer in group 0, so there is nothing below it to pause.
    _scene->pushLayer(panel, false);
    settle();

    EXPECT_TRUE(_main->isRunning());
    EXPECT_TRUE(panel->isRunning());
    EXPECT_TRUE(shadowsOnStage().empty());
    ASSERT_EQ(_scene->getStack().size(), 1u);
    EXPECT_EQ(_scene->getStack()[0].size(), 2u);
}

TEST_F(SmartSceneTest, ZeroShadowOpacityPushesWithAnInvisibleShadow) {
    _scene->setOpacityShadowFade(0);
    _scene->pushLayer(layer(), true);
    settle();

    ASSERT_EQ(shadowsOnStage().size(), 1u);
    EXPECT_EQ(shadowsOnStage()[0]->getOpacity(), 0);
    EXPECT_FALSE(_main->isRunning());
}

TEST_F(SmartSceneTest, PushingNullWithoutWaitingDoesNothing) {
    _scene->pushLayer(nullptr, true);
    EXPECT_EQ(_scene->getStack().size(), 1u);
    EXPECT_TRUE(_scene->pushed.empty());
    EXPECT_TRUE(shadowsOnStage().empty());
}

TEST_F(SmartSceneTest, WaitingExclusivePushAppearsOnceTheShadowHasFadedIn) {
    auto dialog = layer();
    // The third argument holds the dialog back until the fade is done. Meanwhile a placeholder
    // occupies the new group, so the main layer is paused from the start.
    _scene->pushLayer(dialog, true, true);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_FALSE(_main->isRunning()) << "the placeholder already holds the screen";

    settle();
    EXPECT_EQ(dialog->getParent(), _scene.ptr());
    EXPECT_TRUE(dialog->isRunning());
    EXPECT_FALSE(_main->isRunning());
    EXPECT_EQ(_scene->getStack().size(), 2u);
    ASSERT_EQ(shadowsOnStage().size(), 1u) << "the placeholder's shadow is the dialog's";
    EXPECT_EQ(shadowsOnStage()[0]->getOpacity(), 128);
    EXPECT_LT(shadowsOnStage()[0]->getLocalZOrder(), dialog->getLocalZOrder());

    dialog->removeFromParent();
    settle();
    EXPECT_TRUE(_main->isRunning());
    EXPECT_TRUE(shadowsOnStage().empty());
}

TEST_F(SmartSceneTest, NonExclusivePushThatWaitsForTheShadowIsShownAtOnce) {
    auto panel = layer();
    _scene->pushLayer(panel, false, true);
    EXPECT_EQ(panel->getParent(), _scene.ptr());
    EXPECT_TRUE(panel->isRunning());
    EXPECT_TRUE(_main->isRunning());

    // Nothing stays pending, so a later deferred push is free to wait.
    auto dialog = layer();
    _scene->pushLayer(dialog, true, true);
    settle();
    EXPECT_TRUE(dialog->isRunning());
}

TEST_F(SmartSceneTest, ResetMainLayerOverStackedGroupsLeavesOnlyTheNewMainLayer) {
    auto first = layer();
    auto second = layer();
    _scene->pushLayer(first, true);
    _scene->pushLayer(second, true);
    settle();

    auto replacement = layer();
    // Nothing is stepped afterwards, so the old groups and their shadows have to go within this
    // call, without a fade.
    _scene->resetMainLayer(replacement);

    ASSERT_EQ(_scene->getStack().size(), 1u);
    ASSERT_EQ(_scene->getStack()[0].size(), 1u);
    EXPECT_EQ(_scene->getStack()[0][0], replacement);
    EXPECT_EQ(_scene->getShadowCount(), 0u);
    EXPECT_TRUE(shadowsOnStage().empty());
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(_main->getParent(), nullptr);
    EXPECT_TRUE(replacement->isRunning());
    EXPECT_EQ(_scene->getChildrenCount(), 1u);
}

TEST_F(SmartSceneTest, AGroupIsPoppedOnlyWhenItsLastLayerCloses) {
    auto dialog = layer();
    auto tooltip = layer();
    _scene->pushLayer(dialog, true);
    // Joins the dialog's group, so the shadow and the pause last until both layers have closed.
    _scene->pushLayer(tooltip, false);
    settle();

    tooltip->removeFromParent();
    settle();
    ASSERT_EQ(_scene->getStack().size(), 2u);
    ASSERT_EQ(_scene->getStack()[1].size(), 1u);
    EXPECT_EQ(_scene->getStack()[1][0], dialog);
    EXPECT_FALSE(_main->isRunning()) << "the dialog still holds the screen";
    EXPECT_EQ(shadowsOnStage().size(), 1u);

    dialog->removeFromParent();
    settle();
    EXPECT_EQ(_scene->getStack().size(), 1u);
    EXPECT_TRUE(_main->isRunning());
    EXPECT_TRUE(shadowsOnStage().empty());
}

TEST_F(SmartSceneTest, ALayerClosedWhilePausedUnderAnotherIsGoneWhenTheOneAboveCloses) {
    auto shop = layer();
    auto dialog = layer();
    _scene->pushLayer(shop, true);
    _scene->pushLayer(dialog, true);
    settle();

    // The dialog's answer closes the shop beneath it, then the dialog itself.
    shop->removeFromParent();
    dialog->removeFromParent();
    settle();
    EXPECT_EQ(_scene->getStack().size(), 1u);
    EXPECT_FALSE(shop->isRunning());
    EXPECT_TRUE(_main->isRunning());
    EXPECT_TRUE(shadowsOnStage().empty());
    EXPECT_EQ(_scene->poped, (std::vector<Layer*>{dialog, shop}));
}

TEST_F(SmartSceneTest, ALayerClosedWhileACoveringSceneRanIsGoneOnReturn) {
    auto dialog = layer();
    _scene->pushLayer(dialog, true);
    settle();
    director()->pushScene(Scene::create());
    step();

    // The scene has been left at this point, so the removal takes effect when it is entered again;
    // the dialog must not be resumed then.
    dialog->removeFromParent();
    director()->popScene();
    settle();
    EXPECT_EQ(_scene->getStack().size(), 1u);
    EXPECT_FALSE(dialog->isRunning());
    EXPECT_TRUE(_main->isRunning());
    EXPECT_TRUE(shadowsOnStage().empty());
}

TEST_F(SmartSceneTest, ACoveringSceneKeepsTheStackAndOnlyTheTopGroupResumes) {
    auto dialog = layer();
    _scene->pushLayer(dialog, true);
    settle();

    director()->pushScene(Scene::create());
    // The scene change takes effect in this step. The layers stop running, which must not be
    // mistaken for closing them.
    step();
    EXPECT_FALSE(_scene->isEntered());
    EXPECT_FALSE(dialog->isRunning());
    EXPECT_EQ(_scene->getStack().size(), 2u) << "leaving exits the layers but closes nothing";

    director()->popScene();
    step();
    EXPECT_TRUE(_scene->isEntered());
    EXPECT_TRUE(dialog->isRunning());
    EXPECT_FALSE(_main->isRunning());
    EXPECT_EQ(_scene->getStack().size(), 2u);
}

} // namespace
} // namespace sw
