/*
 * Puts a DialogConfirm on a scene and checks what its observers are told, when it leaves, and what
 * it stores about not being asked again. No application is launched: the fixture supplies a user
 * store and the dialog's description, and the scene is built by hand. A test pushes a dialog,
 * activates menu items by name and steps frames, because closing plays a half-second action before
 * the dialog is removed.
 */
#include "ShellFixture.h"

#include "MenuItem.h"
#include "SmartScene.h"
#include "UserData.h"
#include "layers/DialogConfirm.h"
#include "loadxml/xmlLoader.h"
#include "nodes/Layer.h"

namespace sw::test {
namespace {

constexpr char kDialog[] = "ini/dialogs/my_mytest_dialog.xml";

class DialogConfirmTest : public ShellTest {
protected:
    // The store is opened before a dialog exists because the "don't ask" answer is kept there. The
    // scene change is applied at once, so `push` works on a running scene.
    void SetUp() override {
        ShellTest::SetUp();
        openStore();
        _scene = SmartScene::create(Layer::create());
        director()->replaceScene(_scene);
        director()->applyPendingSceneChanges();
    }

    DialogConfirm::Pointer push(const std::string& key = "test", bool toggle = true) {
        DialogConfirm::Pointer dialog = DialogConfirm::create(kDialog, key, toggle);
        _scene->pushLayer(dialog, true);
        step();
        return dialog;
    }

    // Null both when the path leads nowhere and when the node found there is not a menu item.
    static kxMenuItem* item(DialogConfirm* dialog, const std::string& name) {
        return dynamic_cast<kxMenuItem*>(dialog->getChildByPath("menu/" + name));
    }

    // A click, as the menu gives it.
    static void click(DialogConfirm* dialog, const std::string& name) {
        // A fatal assertion in a helper returns from the helper alone, so after a missing button
        // the test goes on without the click.
        kxMenuItem* button = item(dialog, name);
        ASSERT_NE(button, nullptr) << name;
        button->activate();
    }

    SmartScene::Pointer _scene;
};

TEST_F(DialogConfirmTest, WithoutObserversYesAndNoBothClose) {
    for (const char* button : {"yes", "no"}) {
        DialogConfirm::Pointer dialog = push();
        click(dialog, button);
        // 40 frames of 1/60 s are 0.67 s, enough for the 0.5 s delay of the dialog's "leave"
        // action and its removal.
        step(40);
        EXPECT_EQ(dialog->getParent(), nullptr) << button;
    }
}

TEST_F(DialogConfirmTest, ObserversGetTheAnswerAndAnyTrueClosesIt) {
    DialogConfirm::Pointer dialog = push();
    std::vector<int> answers;
    // Captured by reference, so changing it later changes what the second observer returns.
    bool close = false;
    dialog->observer.add(1, [&](int answer) {
        answers.push_back(answer);
        return false;
    });
    dialog->observer.add(2, [&](int) { return close; });

    click(dialog, "no");
    step(40);
    EXPECT_EQ(dialog->getParent(), _scene.ptr()) << "nobody wanted it closed";
    close = true;
    click(dialog, "yes");
    step(40);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(answers, (std::vector<int>{DialogConfirm::No, DialogConfirm::Yes}));
}

TEST_F(DialogConfirmTest, TheDontAskToggleAddsItsFlagAndRemembersTheKey) {
    DialogConfirm::Pointer dialog = push("shop_upgrade");
    int answer = 0;
    dialog->observer.add(1, [&](int a) {
        answer = a;
        return true;
    });
    EXPECT_FALSE(DialogConfirm::isDontAsk("shop_upgrade"));

    // Three clicks in all: on, off, on. The toggle therefore ends on, and the Yes below carries
    // the flag.
    click(dialog, "dontask");
    EXPECT_EQ(item(dialog, "dontask")->getImageNormal(), "images/a.png") << "its \"on\" picture";
    click(dialog, "dontask");
    EXPECT_EQ(item(dialog, "dontask")->getImageNormal(), "images/b.png") << "its \"off\" picture";
    click(dialog, "dontask");
    click(dialog, "yes");

    EXPECT_EQ(answer, DialogConfirm::Yes | DialogConfirm::DontAsk);
    EXPECT_TRUE(DialogConfirm::isDontAsk("shop_upgrade"));
    EXPECT_TRUE(store().get<bool>("dialog_dontask_shop_upgrade", false));
    EXPECT_FALSE(DialogConfirm::isDontAsk("other"));
}

TEST_F(DialogConfirmTest, TheToggleMacroHoldsOnlyWhileTheDescriptionLoads) {
    EXPECT_TRUE(push("a", true)->getChildByName("probe")->isVisible());
    EXPECT_FALSE(push("b", false)->getChildByName("probe")->isVisible());
    // An undefined macro yields its own name, which shows that the definition is gone after
    // loading.
    EXPECT_EQ(xmlLoader::macros::get("dontask_visible"), "dontask_visible");
}

TEST_F(DialogConfirmTest, ClosedAnotherWayItAnswersNoAndStopsItsMenu) {
    DialogConfirm::Pointer dialog = push();
    std::vector<int> answers;
    dialog->observer.add(1, [&](int answer) {
        answers.push_back(answer);
        return true;
    });
    key(KeyCode::Back);
    EXPECT_EQ(answers, (std::vector<int>{DialogConfirm::No}));
    EXPECT_FALSE(dynamic_cast<Menu*>(dialog->getChildByName("menu"))->isEnabled());
    EXPECT_EQ(dialog->getParent(), _scene.ptr()) << "its own disappearance takes it away";
    step(40);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // The removal itself sends no second No.
    EXPECT_EQ(answers.size(), 1u);
}

} // namespace
} // namespace sw::test
