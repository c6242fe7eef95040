/*
 * Runs the real gear catalogue and captions from the built pack through the game's own loaders.
 * The expected numbers are the shipped balance values, so a change to the catalogue has to be
 * matched here. One test reads the catalogue and its derived costs, the other the captions in both
 * languages.
 */
#include "GameReset.h"
#include "Language.h"
#include "UserData.h"
#include "support/PackTest.h"
#include "support/UnitEquipment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace sw::test {

namespace {

// The gear catalogue and the gear captions of the pack the build made.
class GearPackTest : public PackTest {
protected:
    // Puts the game's process-wide state back, so that one test's shared catalogue and language do
    // not carry over into the next.
    void resetProcess() override { resetGame(); }
};

TEST_F(GearPackTest, TheCatalogueHasEightLevelsRollsAndAddsNoCriticalChance) {
    // The catalogue is asked for before the log is read, so that messages from loading it are
    // among the lines checked.
    const GearsBase& gears = GearsBase::shared();
    for (const std::string& line : _log.lines()) {
        // rfind with position 0 can match only at the start of the line, so this rejects content
        // errors and ignores the same text further in.
        EXPECT_EQ(line.rfind("E/content: ", 0), std::string::npos) << line;
    }
    EXPECT_EQ(gears.maxLevel(), 8u);
    EXPECT_EQ(gears.defaultInventoryCapacity(), 20u);
    EXPECT_EQ(gears.expandInventoryValue(), 5u);
    EXPECT_TRUE(gears.isDiceValid());
    EXPECT_FLOAT_EQ(gears.probability(), 60);
    EXPECT_FLOAT_EQ(gears.baseCrit(), 0);
    EXPECT_FLOAT_EQ(gears.baseDamage(), 1);
    EXPECT_FLOAT_EQ(gears.damage(8), 0.43f);
    EXPECT_FLOAT_EQ(gears.critvalue(4), 0.45f);
    EXPECT_EQ(gears.costUpgrade(7), 400);
    // Level 8 is the highest, so there is no further upgrade to pay for and the cost is 0.
    EXPECT_EQ(gears.costUpgrade(8), 0);
    EXPECT_EQ(gears.costSell(8), 180);
    EXPECT_EQ(gears.costExpandInventory(20), 305u);
}

TEST_F(GearPackTest, EveryKindHasACaptionInBothLanguages) {
    for (const char* language : {"en", "ru"}) {
        Language::shared().set(language);
        for (const char* kind : {"power", "rate", "radius", "crit", "critvalue"}) {
            const std::string key = std::string("gear") + kind + "_caption";
            const std::string text = Language::shared().string(key);
            EXPECT_FALSE(text.empty()) << language << " " << key;
            // A caption equal to its own key, such as gearpower_caption, would be no translation,
            // so being non-empty is not enough.
            EXPECT_NE(text, key) << language;
        }
    }
    Language::shared().set("ru");
    EXPECT_EQ(Language::shared().string("gearpower_caption"), "Шестерня мощи");
}

} // namespace

} // namespace sw::test
