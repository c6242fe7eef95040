/*
 * Tests the currency bar, from the layout file to the text in its labels. ScoreLayer::create reads
 * a small XML file that the fixture writes, finds labels by node name and listens to ScoreCounter
 * for their currencies. A changed amount then reaches the label at once or through a counting
 * action that needs frames, which the tests supply with step(). Further cases cover labels that
 * are absent or of the wrong type, a missing file, and the end of listening when the layer is
 * destroyed.
 */
#include "layers/ScoreLayer.h"
#include "GameReset.h"
#include "core/InputEvent.h"
#include "nodes/Label.h"
#include "nodes/Scene.h"
#include "support/CountingLabel.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/ScoreCounter.h"
#include "support/TempDir.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace sw::test {

namespace {

// Eighth-second frames add up exactly: a half-second count ends on the fourth.
constexpr float kFrame = 0.125f;

// Paths below the resource root. SetUp writes both files, one with four labels and a sprite that
// is no label, the other with a single label.
constexpr char kAllLabels[] = "ini/bar_all.xml";
constexpr char kCrystalsOnly[] = "ini/bar_crystals.xml";

// The currency bar on a resource root and a writable directory of its own, the whole game
// reset around each test. Its labels have no font: they hold their text and draw nothing.
class ScoreLayerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Both directories belong to this one test, so neither layouts nor saves pass from one
        // test to the next.
        FileUtils::instance().setResourceRoot(_root.path());
        FileUtils::instance().setWritablePath(_writable.path());
        setDeviceLanguageOverride("en");
        // The node names differ from the getters: valuegold is the crystals label and valuecoins
        // the reserve money label.
        _root.write(kAllLabels, R"(<bar><children>
            <node name="plate" type="sprite"/>
            <node name="valuegold" type="text"/>
            <node name="valuefuel" type="text"/>
            <node name="valuetime" type="text"/>
            <node name="valuecoins" type="text"/>
          </children></bar>)");
        _root.write(kCrystalsOnly, R"(<bar><children><node name="valuegold" type="text"/></children></bar>)");
    }
    void resetProcess() override { resetGame(); }

    ScoreLayer::Pointer bar(const std::string& file) {
        // The layer joins the running scene because its counting actions advance only with the
        // scene's frames. A null result is passed on for the caller to check.
        ScoreLayer::Pointer layer = ScoreLayer::create(file);
        if (layer) {
            runningScene()->addChild(layer);
        }
        return layer;
    }
    // Changes the amount in memory and tells the listeners, without saving.
    static void set(int id, int value) { ScoreCounter::shared().setMoney(id, value, false); }
    // A missing label becomes a readable text, so a comparison fails with a message instead of a
    // crash.
    static std::string text(const Label* label) { return label ? label->getString() : "(no label)"; }

    TempDir _root;
    TempDir _writable;
};

TEST_F(ScoreLayerTest, ShowsTheCurrentValuesAtOnce) {
    set(currency::kCrystals, 250);
    set(currency::kReserveMoney, 40);
    set(currency::kFuel, 7);
    set(currency::kTime, 125);
    // Made after the amounts are set: the labels must start at them and not count up from 0.
    ScoreLayer::Pointer layer = bar(kAllLabels);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(text(layer->getCrystalsLabel()), "@250");
    // The literal is one backslash followed by 40. The font draws "@" and the backslash as
    // currency pictures; fuel has no such mark.
    EXPECT_EQ(text(layer->getReserveLabel()), "\\40");
    EXPECT_EQ(text(layer->getFuelLabel()), "7");
    EXPECT_EQ(text(layer->getTimeLabel()), "2m 5s");
}

TEST_F(ScoreLayerTest, CrystalsAndReserveMoneyCountForHalfASecondFuelAndTimeChangeAtOnce) {
    set(currency::kCrystals, 100);
    set(currency::kReserveMoney, 20);
    ScoreLayer::Pointer layer = bar(kAllLabels);
    ScoreCounter& counter = ScoreCounter::shared();
    counter.addMoney(currency::kCrystals, 40, false);
    counter.subMoney(currency::kReserveMoney, 20, false);
    counter.setMoney(currency::kFuel, 3, false);
    counter.setMoney(currency::kTime, 60, false);
    // No frame has passed yet, so the two counting labels still show the old amounts while fuel
    // and time are already new.
    EXPECT_EQ(text(layer->getCrystalsLabel()), "@100");
    EXPECT_EQ(text(layer->getReserveLabel()), "\\20");
    EXPECT_EQ(text(layer->getFuelLabel()), "3");
    EXPECT_EQ(text(layer->getTimeLabel()), "1m ");
    // Two frames make 0.25 s, half of the count: 100 has gone 20 of its 40 up, and 20 has gone 10
    // of its 20 down.
    step(2, kFrame);
    EXPECT_EQ(text(layer->getCrystalsLabel()), "@120");
    EXPECT_EQ(text(layer->getReserveLabel()), "\\10");
    step(2, kFrame);
    EXPECT_EQ(text(layer->getCrystalsLabel()), "@140");
    EXPECT_EQ(text(layer->getReserveLabel()), "\\0");
    // The finished action must be gone from the label, or ended counts would pile up with each
    // change.
    EXPECT_EQ(layer->getCrystalsLabel()->getNumberOfRunningActions(), 0u);
}

TEST_F(ScoreLayerTest, ANewValueReplacesTheRunningCountFromTheLastValueShown) {
    set(currency::kCrystals, 0);
    ScoreLayer::Pointer layer = bar(kAllLabels);
    ScoreCounter& counter = ScoreCounter::shared();
    counter.setMoney(currency::kCrystals, 1000, false);
    step(1, kFrame);
    counter.setMoney(currency::kCrystals, 500, false);
    // One action and not two: side by side, two counts would both write to the label.
    EXPECT_EQ(layer->getCrystalsLabel()->getNumberOfRunningActions(), 1u);
    // The value shown is the last target, so the new count starts there.
    EXPECT_EQ(text(layer->getCrystalsLabel()), "@1000");
    // Four frames are the full half second of the new count, measured from its own start.
    step(4, kFrame);
    EXPECT_EQ(text(layer->getCrystalsLabel()), "@500");
    // An unchanged value still reaches the listeners and shows the same number.
    counter.setMoney(currency::kCrystals, 500, false);
    step(4, kFrame);
    EXPECT_EQ(text(layer->getCrystalsLabel()), "@500");
}

TEST_F(ScoreLayerTest, TheTimeTextNamesOnlyTheMinutesAndSecondsThereAre) {
    struct Case {
        int seconds;
        const char* text;
    };
    // 125 is 2 times 60 plus 5. A part that is zero is left out, so 60 keeps the space after the
    // minutes and 0 gives an empty text. There is no hour part: 3600 reads as 60 minutes.
    const Case cases[] = {
        {125, "2m 5s"}, {60, "1m "}, {0, ""}, {59, "59s"}, {61, "1m 1s"}, {3600, "60m "}, {1, "1s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScoreLayer::timeText(c.seconds), c.text) << c.seconds;
    }
    // The same cases again by way of the counter, to show that the label uses this text.
    ScoreLayer::Pointer layer = bar(kAllLabels);
    for (const Case& c : cases) {
        ScoreCounter::shared().setMoney(currency::kTime, c.seconds, false);
        EXPECT_EQ(text(layer->getTimeLabel()), c.text) << c.seconds;
    }
}

TEST_F(ScoreLayerTest, LabelsTheFileLeavesOutAreSkipped) {
    // Started before the bar is created, so that messages from loading the layout are caught too.
    LogCapture log;
    set(currency::kCrystals, 9);
    ScoreLayer::Pointer layer = bar(kCrystalsOnly);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getFuelLabel(), nullptr);
    EXPECT_EQ(layer->getTimeLabel(), nullptr);
    EXPECT_EQ(layer->getReserveLabel(), nullptr);
    ScoreCounter& counter = ScoreCounter::shared();
    // These three currencies have no label here; their changes must pass without harm and without
    // an error in the log.
    counter.setMoney(currency::kFuel, 2, false);
    counter.setMoney(currency::kTime, 80, false);
    counter.setMoney(currency::kReserveMoney, 30, false);
    counter.setMoney(currency::kCrystals, 13, false);
    step(4, kFrame);
    EXPECT_EQ(text(layer->getCrystalsLabel()), "@13");
    for (const std::string& line : log.lines()) {
        // rfind with position 0 matches only at the start of the line, where the error mark
        // stands.
        EXPECT_NE(line.rfind("E/", 0), 0u) << line;
    }
}

TEST_F(ScoreLayerTest, ANodeOfTheLabelsNameThatIsNoTextIsAContentError) {
    // The crystals node is a sprite, while the reserve node is a proper text that has to keep
    // working.
    _root.write("ini/bar_sprite.xml", R"(<bar><children>
        <node name="valuegold" type="sprite"/><node name="valuecoins" type="text"/>
      </children></bar>)");
    LogCapture log;
    ScoreLayer::Pointer layer = bar("ini/bar_sprite.xml");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getCrystalsLabel(), nullptr);
    EXPECT_TRUE(log.contains("E/content: [ini/bar_sprite.xml]"));
    EXPECT_TRUE(log.contains("valuegold"));
    ScoreCounter::shared().setMoney(currency::kCrystals, 5, false);
    step(4, kFrame);
    // A backslash and the digit 0, not a null character.
    EXPECT_EQ(text(layer->getReserveLabel()), "\\0");
}

TEST_F(ScoreLayerTest, AMissingFileGivesAnEmptyBar) {
    ScoreLayer::Pointer layer = bar("ini/no_such_bar.xml");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getCrystalsLabel(), nullptr);
    // The change and the frame after it show that a bar with no labels copes with updates.
    ScoreCounter::shared().setMoney(currency::kCrystals, 5, false);
    step(1, kFrame);
}

TEST_F(ScoreLayerTest, ListensUnderItsNodeIdUntilItIsDestroyed) {
    const int followed[] = {currency::kTime, currency::kFuel, currency::kCrystals, currency::kReserveMoney};
    const int others[] = {currency::kLevelMoney, currency::kLives, currency::kStars};
    ScoreCounter& counter = ScoreCounter::shared();
    ScoreLayer::Pointer layer = bar(kAllLabels);
    // Read now, because the layer is gone by the time the id is looked up again.
    const int id = layer->getObjectId();
    for (int currency : followed) {
        EXPECT_TRUE(counter.observer(currency).contains(id)) << currency;
    }
    for (int currency : others) {
        EXPECT_FALSE(counter.observer(currency).contains(id)) << currency;
    }
    layer->removeFromParent();
    // Removing it from the scene is not enough: this pointer also keeps the layer alive.
    layer = nullptr;
    step(1, kFrame);
    for (int currency : followed) {
        EXPECT_FALSE(counter.observer(currency).contains(id)) << currency;
        // A listener left behind would be called here on a destroyed layer.
        counter.addMoney(currency, 1, false);
    }
}

TEST_F(ScoreLayerTest, TheBackKeyIsLeftToTheScreen) {
    ScoreLayer::Pointer layer = bar(kAllLabels);
    step(1, kFrame);
    // The bar must not close itself on this key, so it is still a child of the scene two frames
    // later.
    key(KeyCode::Back);
    step(2, kFrame);
    EXPECT_EQ(layer->getParent(), runningScene());
}

} // namespace

} // namespace sw::test
