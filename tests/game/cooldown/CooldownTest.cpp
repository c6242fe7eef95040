/*
 * Drives a menu button with a cooldown through frames of fixed length and checks its four states.
 * A new item starts out filling and becomes idle when its duration is over; a click then switches
 * it between idle and selected. Disabling it holds it in the disabled state until it is enabled or
 * run, and both start the fill from nothing. The tests put the item on the running scene before
 * they step time, and the fixture counts the clicks that reach the callback.
 */
#include "support/MenuItemCooldown.h"

#include "kx/menuitem/MenuFixture.h"
#include "loadxml/xmlLoader.h"
#include "nodes/Sprite.h"
#include "registration.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sw::test {
namespace {

// Quarter-second frames add up exactly, so a fill of 10 s ends on frame 40.
constexpr float kFrame = 0.25f;

class CooldownTest : public MenuTest {
protected:
    void SetUp() override {
        // Once per process, and before the fixture counts the live objects.
        static const bool registered = (registration(), true);
        (void)registered;
        MenuTest::SetUp();
        for (const char* name : {"fill", "filled", "normal", "selected", "disabled"}) {
            writePng(std::string("ui/") + name + ".png", 60, 60);
        }
    }

    // Builds an item on the running scene so that stepped frames reach it. The callback captures
    // the fixture, so the item must not be clicked after the fixture is gone.
    MenuItemCooldown::Pointer item(float duration) {
        MenuItemCooldown::Pointer item =
            MenuItemCooldown::create("ui/fill.png", "ui/filled.png", "ui/normal.png", "ui/selected.png",
                                     "ui/disabled.png", duration, [this](Ref*) { ++_clicks; });
        runningScene()->addChild(item);
        return item;
    }

    // The cast drops any part of a frame, so the time should be a multiple of a quarter second: 5
    // s gives 20 frames, but 0.3 s gives one frame of 0.25 s.
    void seconds(float s) { step(int(s / kFrame), kFrame); }

    static FiniteState::Tag state(const MenuItemCooldown& item) { return item.current_state()->get_name(); }

    int _clicks = 0;
};

TEST_F(CooldownTest, FillsFromNothingThroughHalfToIdleOverItsDuration) {
    MenuItemCooldown::Pointer cooldown = item(10);
    ProgressTimer* timer = cooldown->getProgressTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getPercentage(), 0);
    EXPECT_TRUE(timer->isVisible());
    EXPECT_EQ(cooldown->getImageNormal(), "ui/normal.png");

    seconds(5);
    // 20 of the 40 frames have passed, so the bar stands at exactly half.
    EXPECT_FLOAT_EQ(timer->getPercentage(), 50);
    EXPECT_FALSE(cooldown->isActive());
    EXPECT_EQ(state(*cooldown), MenuItemCooldown::kStateFilling);

    seconds(5);
    EXPECT_TRUE(cooldown->isActive());
    EXPECT_EQ(state(*cooldown), MenuItemCooldown::kStateIdle);
    // Once full, the timer is hidden and the filled picture takes the place of the normal one.
    EXPECT_FALSE(timer->isVisible());
    EXPECT_EQ(cooldown->getImageNormal(), "ui/filled.png");
}

TEST_F(CooldownTest, ProgressBarGrowsUpwardsOverTheNormalImage) {
    MenuItemCooldown::Pointer cooldown = item(10);
    ProgressTimer* timer = cooldown->getProgressTimer();
    EXPECT_EQ(timer->getType(), ProgressTimer::Type::Bar);
    // The rate (0, 1) changes only the height, and the midpoint at the bottom edge keeps that edge
    // fixed, so the bar grows upwards.
    EXPECT_EQ(timer->getBarChangeRate(), Point(0, 1));
    EXPECT_EQ(timer->getMidpoint(), Point(0.5f, 0));
    EXPECT_EQ(timer->getSprite()->getOpacity(), 100);
    EXPECT_EQ(timer->getLocalZOrder(), 1);
    EXPECT_EQ(timer->getPosition(), cooldown->getNormalImage()->getPosition());
    cooldown->setProgressType(ProgressTimer::Type::Radial);
    EXPECT_EQ(timer->getType(), ProgressTimer::Type::Radial);
}

// One row of the restart table: a new 10 s item runs for the time in before, act is applied, and
// one more frame passes.
struct RestartCase {
    const char* name;
    float before;
    std::function<void(MenuItemCooldown&)> act;
    // A frame is 0.25 s of 10 s, or 2.5 percent. A fill that goes on from half way thus reads
    // 52.5, one that started again reads 2.5, and one that stands still reads 50.
    float percentAfterAFrame;
};

const RestartCase kRestartCases[] = {
    {"run while filling goes on", 5, [](MenuItemCooldown& c) { c.run(); }, 52.5f},
    {"disable and enable start again", 5,
     [](MenuItemCooldown& c) {
         // Going through disabled throws away the half that was already filled.
         c.setEnabled(false);
         c.setEnabled(true);
     },
     2.5f},
    {"run when idle starts again", 10, [](MenuItemCooldown& c) { c.run(); }, 2.5f},
    {"run when selected starts again", 10,
     [](MenuItemCooldown& c) {
         c.select();
         c.run();
     },
     2.5f},
    {"run when disabled starts the fill", 5,
     [](MenuItemCooldown& c) {
         c.setEnabled(false);
         c.run();
     },
     2.5f},
    {"disabled stays put", 5, [](MenuItemCooldown& c) { c.setEnabled(false); }, 50},
};

TEST_F(CooldownTest, RestartRules) {
    for (const RestartCase& c : kRestartCases) {
        MenuItemCooldown::Pointer cooldown = item(10);
        seconds(c.before);
        c.act(*cooldown);
        seconds(kFrame);
        // The percentage is a float result, so it is compared with a small tolerance.
        EXPECT_NEAR(cooldown->getProgressTimer()->getPercentage(), c.percentAfterAFrame, 1e-3) << c.name;
        // Takes the item off the scene so that it is not stepped along with the items of later
        // rows.
        cooldown->removeFromParent();
    }
}

TEST_F(CooldownTest, DisabledItemIsDisabledUntilEnabledAgain) {
    MenuItemCooldown::Pointer cooldown = item(1);
    cooldown->setEnabled(false);
    EXPECT_FALSE(cooldown->isEnabled());
    EXPECT_TRUE(cooldown->getDisabledImage()->isVisible());
    // Twice the item's duration, so a fill that went on while disabled would have ended by now.
    seconds(2);
    EXPECT_EQ(state(*cooldown), MenuItemCooldown::kStateDisabled);
    cooldown->setEnabled(true);
    EXPECT_TRUE(cooldown->isEnabled());
    // Enabling leads to a new fill and not straight to idle, however long the item was disabled.
    EXPECT_EQ(state(*cooldown), MenuItemCooldown::kStateFilling);
}

TEST_F(CooldownTest, ClickTogglesTheSelectionOnlyOnceFilled) {
    MenuItemCooldown::Pointer cooldown = item(1);
    // A click during the fill is dropped: it neither selects the item nor reaches the callback.
    cooldown->on_click(cooldown);
    EXPECT_EQ(_clicks, 0);
    seconds(1);
    cooldown->on_click(cooldown);
    EXPECT_EQ(state(*cooldown), MenuItemCooldown::kStateSelected);
    EXPECT_EQ(cooldown->getImageNormal(), "ui/selected.png");
    cooldown->on_click(cooldown);
    EXPECT_EQ(state(*cooldown), MenuItemCooldown::kStateIdle);
    EXPECT_EQ(cooldown->getImageNormal(), "ui/filled.png");
    // Selecting and unselecting each call the callback once.
    EXPECT_EQ(_clicks, 2);
    cooldown->setEnabled(false);
    cooldown->on_click(cooldown);
    EXPECT_EQ(_clicks, 2);
}

TEST_F(CooldownTest, EngineActivationClicksWithoutTouchingTheMachine) {
    // With a duration of 0 the item still needs one frame to leave the filling state.
    MenuItemCooldown::Pointer cooldown = item(0);
    seconds(kFrame);
    // Unlike on_click, this calls the callback without selecting the item, so the state stays
    // idle.
    cooldown->activate();
    EXPECT_EQ(_clicks, 1);
    EXPECT_EQ(state(*cooldown), MenuItemCooldown::kStateIdle);
}

TEST_F(CooldownTest, SelectedImageShowsWhileSelected) {
    writePng("ui/other.png", 60, 60);
    MenuItemCooldown::Pointer cooldown = item(0);
    seconds(kFrame);
    cooldown->select();
    // Changing the selected picture while the item is selected shows at once; after unselect the
    // new picture is only kept for the next selection.
    cooldown->setImageSelected("ui/other.png");
    EXPECT_EQ(cooldown->getImageNormal(), "ui/other.png");
    cooldown->unselect();
    cooldown->setImageSelected("ui/selected.png");
    EXPECT_EQ(cooldown->getImageNormal(), "ui/filled.png");
    // Leaving the selection any way puts the filled image back.
    cooldown->select();
    cooldown->setEnabled(false);
    EXPECT_EQ(cooldown->getImageNormal(), "ui/filled.png");
}

TEST_F(CooldownTest, MissingFilledAndSelectedImagesKeepTheNormalOne) {
    // Without a filled or selected picture, becoming idle or selected must leave the normal one in
    // place instead of clearing it.
    MenuItemCooldown::Pointer cooldown =
        MenuItemCooldown::create("ui/fill.png", "", "ui/normal.png", "", "ui/disabled.png", 0, {});
    runningScene()->addChild(cooldown);
    seconds(kFrame);
    EXPECT_EQ(cooldown->getImageNormal(), "ui/normal.png");
    cooldown->select();
    EXPECT_EQ(cooldown->getImageNormal(), "ui/normal.png");
    EXPECT_NE(cooldown->getNormalImage(), nullptr);
}

TEST_F(CooldownTest, DescriptionSetsImagesAndDurationThroughItsOwnHooks) {
    // The macro has to be set before loading, since the ##dir## marks in the description are
    // replaced with it.
    xmlLoader::macros::set("dir", "ui");
    // imageOnfill is the picture that grows during the fill, and imageFill the one shown when the
    // fill is complete.
    const std::string path = write("item.xml", R"(
        <item type="menuitemcooldown" imageN="##dir##/normal.png" imageS="##dir##/selected.png"
              imageD="##dir##/disabled.png" imageFill="##dir##/filled.png" imageOnfill="##dir##/fill.png"
              duration="4"/>)");
    IntrusivePtr<MenuItemCooldown> cooldown = xmlLoader::load_node<MenuItemCooldown>(path);
    ASSERT_NE(cooldown, nullptr);
    EXPECT_EQ(cooldown->getDuration(), 4);
    EXPECT_EQ(cooldown->getImageNormal(), "ui/normal.png");
    EXPECT_EQ(cooldown->getImageDisabled(), "ui/disabled.png");
    // Empty although imageS was given: the item shows its selected picture by swapping the normal
    // image, so this one stays unset.
    EXPECT_EQ(cooldown->getImageSelected(), "");
    ASSERT_NE(cooldown->getProgressTimer(), nullptr);
    runningScene()->addChild(cooldown);
    seconds(2);
    EXPECT_FLOAT_EQ(cooldown->getProgressTimer()->getPercentage(), 50);
    seconds(2);
    EXPECT_TRUE(cooldown->isActive());
    EXPECT_EQ(cooldown->getImageNormal(), "ui/filled.png");
}

TEST_F(CooldownTest, ItemWithoutADurationIsUsableOnItsFirstFrame) {
    // Building by type name works because SetUp has run the registration. No duration is set, so
    // the first frame ends the fill.
    IntrusivePtr<MenuItemCooldown> cooldown = Factory::shared().build<MenuItemCooldown>("menuitemcooldown");
    ASSERT_NE(cooldown, nullptr);
    EXPECT_EQ(state(*cooldown), MenuItemCooldown::kStateFilling);
    EXPECT_TRUE(cooldown->isEnabled());
    runningScene()->addChild(cooldown);
    seconds(kFrame);
    EXPECT_TRUE(cooldown->isActive());
    EXPECT_EQ(state(*cooldown), MenuItemCooldown::kStateIdle);
}

} // namespace
} // namespace sw::test
