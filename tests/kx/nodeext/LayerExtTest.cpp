/*
 * Checks how a layer loaded from XML enters, leaves and answers callback descriptions. Most tests
 * build a small dialog whose event lists write notes, act on it through the running scene, then
 * compare the notes and the layer's parent. The later tests look at layered scenes: pushing a
 * described layer onto the running one, and finding the one that holds a layer. Tables of cases
 * share one note list, so their loops clear it before each case.
 */
#include "NodeExt.h"

#include "SmartScene.h"
#include "core/Director.h"
#include "kx/nodeext/NodeExtFixture.h"
#include "nodes/Scene.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace sw::test {
namespace {

using namespace xmlLoader;

using Strings = std::vector<std::string>;

class LayerExtTest : public NodeExtTest {
protected:
    // A layer named "dialog"; `events` goes inside its "events" element. Documents are cached
    // for the process, so each call writes a file of its own.
    IntrusivePtr<LayerExt> dialog(const std::string& events = "") {
        // The counter rises with each call, giving dialog0.xml, dialog1.xml and so on, so a second
        // dialog in one test cannot receive the first one's cached document.
        const std::string path =
            writeXml("dialog" + std::to_string(_dialogs++) + ".xml",
                     R"(<layer type="layerext" name="dialog"><events>)" + events + "</events></layer>");
        return load_node<LayerExt>(path);
    }

    int _dialogs = 0;

    static constexpr char kAppearance[] = R"(<list name="appearance"><note note="shown"/></list>)";
    static constexpr char kDisappearance[] = R"(<list name="disappearance"><note note="gone"/></list>)";
};

// The list belongs to the first entry, not to every one: taking the layer out and adding it again,
// followed by a step for any delayed work, must leave the count at one.
TEST_F(LayerExtTest, AppearanceRunsOnceOnTheFirstEntry) {
    IntrusivePtr<LayerExt> layer = dialog(kAppearance);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(notes().empty()) << "loading alone shows nothing";

    runningScene()->addChild(layer);
    EXPECT_EQ(notes(), (Strings{"shown@dialog"}));

    layer->removeFromParent(false);
    runningScene()->addChild(layer);
    step();
    EXPECT_EQ(notes().size(), 1u);
}

// With the flag set, the back key removes a layer that has no disappearance list. If it has one,
// the list runs instead and the layer stays, since removal is then up to the list's events.
// Without the flag, or with another key, nothing happens.
TEST_F(LayerExtTest, BackKeyDisappearsOnlyWhileTheFlagIsSet) {
    struct Case {
        KeyCode code;
        bool dispatch;
        bool hasList;
        bool removed;
        Strings notes;
    };
    const Case cases[] = {
        {KeyCode::Back, true, false, true, {}},   {KeyCode::Back, true, true, false, {"gone@dialog"}},
        {KeyCode::Back, false, true, false, {}},  {KeyCode::Back, false, false, false, {}},
        {KeyCode::Enter, true, false, false, {}},
    };
    for (const Case& c : cases) {
        NoteEvent::notes().clear();
        IntrusivePtr<LayerExt> layer = dialog(c.hasList ? kDisappearance : "");
        ASSERT_NE(layer, nullptr);
        layer->setDispatchKeyBack(c.dispatch);
        runningScene()->addChild(layer);
        key(c.code);
        // Removal is checked after a step, so it may be carried out later than the key press
        // itself.
        step();
        EXPECT_EQ(layer->getParent() == nullptr, c.removed) << int(c.code) << c.dispatch << c.hasList;
        EXPECT_EQ(notes(), c.notes) << int(c.code) << c.dispatch << c.hasList;
        // Takes a layer that stayed out of the scene, so that it cannot react to the next case's
        // key.
        layer->removeFromParent();
    }
}

// The list runs when the layer is running or the call is forced. Of the four combinations only a
// layer outside the scene without force writes no note.
TEST_F(LayerExtTest, DisappearanceRunsWhenForcedOrRunning) {
    struct Case {
        bool running;
        bool force;
        bool runs;
    };
    const Case cases[] = {
        {true, false, true}, {true, true, true}, {false, true, true}, {false, false, false}};
    for (const Case& c : cases) {
        NoteEvent::notes().clear();
        IntrusivePtr<LayerExt> layer = dialog(kDisappearance);
        if (c.running) {
            runningScene()->addChild(layer);
        }
        layer->disappearance(c.force);
        EXPECT_EQ(notes().size(), c.runs ? 1u : 0u) << c.running << c.force;
        layer->removeFromParent();
    }
}

// The description "close" gives a callback that makes the layer disappear, which without a list
// means removal. It is called with a null sender, so it must not depend on one.
TEST_F(LayerExtTest, CloseCallbackRemovesALayerWithoutList) {
    IntrusivePtr<LayerExt> layer = dialog();
    runningScene()->addChild(layer);
    const LayerExt::Callback close = layer->get_callback_by_description("close");
    ASSERT_TRUE(close);
    close(nullptr);
    step();
    EXPECT_EQ(layer->getParent(), nullptr);
}

// Descriptions the layer does not handle itself fall through to the extended node: "runevent:ok"
// runs the list named "ok" with this layer as context. An unknown word such as "open" yields an
// empty callback.
TEST_F(LayerExtTest, OtherCallbacksAreTheExtendedNodes) {
    IntrusivePtr<LayerExt> layer = dialog(R"(<list name="ok"><note note="ok"/></list>)");
    const LayerExt::Callback callback = layer->get_callback_by_description("runevent:ok");
    ASSERT_TRUE(callback);
    callback(nullptr);
    EXPECT_EQ(notes(), (Strings{"ok@dialog"}));
    EXPECT_FALSE(layer->get_callback_by_description("open"));
}

TEST_F(LayerExtTest, PushLayerPutsTheDescribedLayerOnTheRunningLayeredScene) {
    const std::string shop = writeXml("shop.xml", R"(<layer type="layerext" name="shop"/>)");
    const std::string plain = writeXml("plain.xml", R"(<node type="nodeext" name="plain"/>)");
    // This dialog is on no scene and merely supplies the callback; the target is whichever scene
    // is running when the callback is called.
    IntrusivePtr<LayerExt> layer = dialog();
    writePng("images/my_mysquare.png", 1, 1); // the shadow under a modal layer

    struct Case {
        std::string path;
        bool layeredScene;
        const char* pushed; // the top group's layer afterwards, null when nothing was pushed
        const char* logged;
    };
    const Case cases[] = {
        {shop, true, "shop", nullptr},
        {shop, false, nullptr, "the running scene takes no modal layer"},
        {plain, true, nullptr, "describes no layer to push"},
    };
    for (const Case& c : cases) {
        // Created in every case, even when a plain scene runs, so the test can also show that a
        // layered scene off stage is left alone with its one group.
        SmartScene::Pointer layered = SmartScene::create(Layer::create());
        if (c.layeredScene) {
            director()->replaceScene(layered);
        } else {
            director()->replaceScene(Scene::create());
        }
        // Scene replacement is only requested above; applying it here makes the new scene the
        // running one before the callback looks for it.
        director()->applyPendingSceneChanges();
        const LayerExt::Callback push = layer->get_callback_by_description("pushlayer:" + c.path);
        ASSERT_TRUE(push);
        // Capture starts just before the push, so a successful case can demand an empty log
        // without seeing lines from the set-up.
        LogCapture log;
        push(nullptr);
        if (c.pushed) {
            // An exclusive group of its own, on stage at once: it does not wait for the shadow.
            ASSERT_EQ(layered->getStack().size(), 2u) << c.path;
            ASSERT_EQ(layered->getStack().back().size(), 1u) << c.path;
            Layer* top = layered->getStack().back().front();
            EXPECT_EQ(top->getName(), c.pushed) << c.path;
            EXPECT_EQ(top->getParent(), layered.ptr()) << c.path;
            EXPECT_FALSE(layered->getMainLayer()->isRunning()) << "the main layer is paused";
        } else {
            EXPECT_EQ(layered->getStack().size(), 1u) << c.path;
        }
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.path;
        } else {
            EXPECT_TRUE(log.lines().empty()) << c.path;
        }
    }
}

// The answer is null without a parent and under a plain scene. In the last part the layer sits
// inside the main layer, so the search has to go beyond the direct parent; the layered scene is
// found although it was never made the running one.
TEST_F(LayerExtTest, SmartSceneIsTheLayeredSceneHoldingTheLayer) {
    IntrusivePtr<LayerExt> layer = dialog();
    EXPECT_EQ(layer->getSmartScene(), nullptr);

    IntrusivePtr<Scene> plain = Scene::create();
    plain->addChild(layer);
    EXPECT_EQ(layer->getSmartScene(), nullptr);

    layer->removeFromParent();
    SmartScene::Pointer layered = SmartScene::create(Layer::create());
    ASSERT_NE(layered, nullptr);
    layered->getMainLayer()->addChild(layer);
    EXPECT_EQ(layer->getSmartScene(), layered.ptr());
}

} // namespace
} // namespace sw::test
