/*
 * Checks the gear catalogue's getters against the XML texts of the fixture: level tables and their
 * factors, bases, computed prices and the dice. The shared catalogue takes its values from the
 * fixture's document source, so a test either edits the text before first using it or calls load
 * again afterwards. Faulty content is judged twice, by the fallback value that is read and by the
 * content errors counted in the log.
 */
#include "EquipmentFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace sw::test {

namespace {

using GearsBaseTest = EquipmentTest;

TEST_F(GearsBaseTest, EntriesAreTheLevelValueTimesTheFactor) {
    const GearsBase& g = GearsBase::shared();
    struct Case {
        const char* what;
        std::function<float()> read;
        float expected;
    };
    // Expected values follow from the fixture's tables: damage 2 is 8 times 0.01, and upgrade cost
    // 3 is 60 times 2. The two times at level 8 read 1 although the tables hold 7200 and 3600.
    const Case cases[] = {
        {"damage 2", [&] { return g.damage(2); }, 0.08f},
        {"rate 8", [&] { return g.rate(8); }, 0.33f},
        {"radius 4", [&] { return g.radius(4); }, 0.09f},
        {"crit 6", [&] { return g.crit(6); }, 0.07f},
        {"critvalue 1", [&] { return g.critvalue(1); }, 0.10f},
        {"upgrade cost 3 (factor 2)", [&] { return static_cast<float>(g.costUpgrade(3)); }, 120},
        {"sell 5", [&] { return static_cast<float>(g.costSell(5)); }, 50},
        {"attach 1", [&] { return static_cast<float>(g.timeAttach(1)); }, 3},
        {"upgrade time 8 is fixed", [&] { return static_cast<float>(g.timeUpgrade(8)); }, 1},
        {"take-off time 8 is fixed", [&] { return static_cast<float>(g.timeExtract(8)); }, 1},
        {"weight power 2", [&] { return g.probabilityDamage(2); }, 40},
        {"weight critvalue 7", [&] { return g.probabilityCritvalue(7); }, 1},
        {"largest weight", [&] { return g.probability(); }, 60},
        {"crit base", [&] { return g.baseCrit(); }, 0},
        {"damage base", [&] { return g.baseDamage(); }, 1},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.read(), c.expected) << c.what;
    }
    EXPECT_EQ(g.maxLevel(), 8u);
    EXPECT_EQ(g.defaultInventoryCapacity(), 20u);
    EXPECT_EQ(g.expandInventoryValue(), 5u);
    EXPECT_TRUE(g.isDiceValid());
    // An empty fragment counts all gear lines and content errors, so a sound catalogue must load
    // silently.
    EXPECT_EQ(logged(""), 0);
}

TEST_F(GearsBaseTest, MissingBasesAndFactorsReadOne) {
    // Damage is present without its v attribute, while rate, radius and critvalue are absent
    // altogether; crit shows that a written base is still used.
    _texts[kGearsFile] = gearCatalogue("", R"(<damage/><crit v="0.5"/>)");
    const GearsBase& g = GearsBase::shared();
    EXPECT_FLOAT_EQ(g.baseDamage(), 1);
    EXPECT_FLOAT_EQ(g.baseRate(), 1);
    EXPECT_FLOAT_EQ(g.baseCritvalue(), 1);
    EXPECT_FLOAT_EQ(g.baseCrit(), 0.5f);
    // "timeattach" has the factor 1 written; "costcell" too: drop it from one table.
    _texts[kGearsFile] = R"(<gears><params maxlevel="2"><costcell v1="4" v2="9"/></params></gears>)";
    // The reload refills the same object, so the reference g taken earlier reads the new values.
    GearsBase::shared().load();
    EXPECT_EQ(g.costSell(2), 9);
    // The new text has no upgrade table, so the old cost of 70 must not survive the reload.
    EXPECT_EQ(g.costUpgrade(2), 0);
}

TEST_F(GearsBaseTest, CostRateIsTheSquareRootOfMinutesTimesTenInRealDivision) {
    // 90 seconds are 1.5 minutes, whose root 1.22 times ten gives 12. Whole-number division would
    // make 30 seconds cost 0 instead of 7.
    const std::pair<long, int> cases[] = {{0, 0}, {30, 7}, {60, 10}, {90, 12}, {3600, 77}};
    for (const auto& [seconds, crystals] : cases) {
        EXPECT_EQ(GearsBase::costRate(seconds), crystals) << seconds << " s";
    }
}

TEST_F(GearsBaseTest, ExpansionCostGrowsWithTheRootOfTheAddedSlots) {
    // The default capacity is 20, so 24 has four added slots and costs 305 times 2, and 25 costs
    // 305 times the root of 5, about 682. With none added the price is still 305.
    const std::pair<unsigned, unsigned> cases[] = {{20, 305}, {24, 610}, {25, 682}};
    for (const auto& [capacity, cost] : cases) {
        EXPECT_EQ(GearsBase::shared().costExpandInventory(capacity), cost) << "capacity " << capacity;
    }
    InventoryGear::shared().capacityAdd(4);
    // Without an argument the price follows the inventory's current capacity, here 20 plus 4.
    EXPECT_EQ(GearsBase::shared().costExpandInventory(), 610u);
}

TEST_F(GearsBaseTest, LevelOutsideTheTablesIsAContentErrorAndReadsZero) {
    const GearsBase& g = GearsBase::shared();
    EXPECT_FLOAT_EQ(g.damage(0), 0);
    EXPECT_EQ(g.costSell(9), 0);
    // One error for each read: level 0 lies below the tables and level 9 above them.
    EXPECT_EQ(logged("my_mygearparams.xml"), 2);
}

// A largest weight below 1 made the dice divide by zero; all weights 0 never end.
TEST_F(GearsBaseTest, WeightsThatCannotRollAreAContentErrorAndRollNothing) {
    // In the first table the largest weight is 0.5, since the rate entry is only 20 times 0.01.
    // The second has only zeros and the third no levels at all.
    const char* const tables[] = {
        R"(<damage value="1" v1="0.5"/><rate value="0.01" v1="20"/>)",
        R"(<damage value="1" v1="0"/><rate v1="0"/>)",
        R"(<damage/>)",
    };
    // This also loads the sound catalogue first, so each pass below must turn a valid state into
    // an invalid one.
    ASSERT_TRUE(GearsBase::shared().isDiceValid());
    for (const char* weights : tables) {
        SCOPED_TRACE(weights);
        _texts[kGearsFile] = gearCatalogue(weights);
        GearsBase::shared().load();
        EXPECT_FALSE(GearsBase::shared().isDiceValid());
        EXPECT_EQ(logged("largest drop weight"), 1);
        // Both start with values a roll must overwrite, so results left untouched would fail the
        // test.
        std::string name = "x";
        unsigned level = 7;
        rollTheDiceForGear(name, level);
        EXPECT_EQ(name, "");
        EXPECT_EQ(level, 0u);
        // Cleared so that the next table's single error is counted alone.
        _log.clear();
    }
}

TEST_F(GearsBaseTest, MissingCatalogueIsAContentErrorAndEmpty) {
    // Erased before the first use of the shared catalogue, so its initial load finds no document.
    _texts.erase(kGearsFile);
    EXPECT_EQ(GearsBase::shared().maxLevel(), 0u);
    EXPECT_FALSE(GearsBase::shared().isDiceValid());
    EXPECT_GE(logged("my_mygearparams.xml"), 1);
}

} // namespace

} // namespace sw::test
