/*
 * Reads the built content pack through the tower, language and database catalogues and compares it
 * with figures written out here, so a change of balance in the pack must be repeated in these
 * tables. The catalogues are shared objects, and the tests ask for one before counting the logged
 * content errors, so that errors from its loading are included. One list of tower names drives the
 * tower, new player and language tests.
 */
#include "Language.h"
#include "UserData.h"
#include "game/DataBase.h"
#include "game/TowersInfo.h"
#include "support/PackTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sw::test {

namespace {

// The catalogues on the pack the build made, with a fresh user store.
class CataloguePackTest : public PackTest {
protected:
    int contentErrors() const {
        int count = 0;
        for (const std::string& line : _log.lines()) {
            // rfind with position 0 can match only at the start of the line, so a message that
            // merely quotes the prefix further on is not counted.
            count += line.rfind("E/content: ", 0) == 0 ? 1 : 0;
        }
        return count;
    }
};

// The order matters: the catalogue's own list is compared with this one element by element.
const char* const kTowers[] = {"gun", "frost", "mortar", "flame", "tesla", "rocket", "laser"};

TEST_F(CataloguePackTest, TheTowerCatalogueReadsEveryTowerAndLevel) {
    const kxTowersInfo& towers = kxTowersInfo::shared();
    EXPECT_EQ(contentErrors(), 0);
    std::vector<std::string> names;
    towers.fetch(names);
    EXPECT_EQ(names, std::vector<std::string>(std::begin(kTowers), std::end(kTowers)));
    EXPECT_EQ(towers.getCostFotDig(), 50);
    struct Case {
        const char* name;
        unsigned cost[3];
        float radius[3];
    };
    const Case cases[] = {
        {"gun", {70, 100, 150}, {150, 160, 175}},     {"frost", {80, 110, 160}, {140, 150, 160}},
        {"mortar", {120, 170, 240}, {220, 235, 250}}, {"flame", {100, 140, 200}, {110, 120, 130}},
        {"tesla", {130, 180, 250}, {160, 170, 185}},  {"rocket", {150, 200, 280}, {260, 280, 300}},
        {"laser", {200, 260, 350}, {180, 190, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(towers.isAvailabledForBuild(c.name));
        // A level past the third gives this price as a marker instead of failing.
        EXPECT_EQ(towers.getCost(c.name, 4), 9999999u);
        for (unsigned level = 1; level <= 3; ++level) {
            // Levels count from 1 and the arrays from 0, hence the minus one.
            EXPECT_EQ(towers.getCost(c.name, level), c.cost[level - 1]);
            EXPECT_FLOAT_EQ(towers.radiusInPixels(c.name, level), c.radius[level - 1]);
            // Damage, range and speed are ratings on a scale of 1 to 10, not the raw values from
            // the pack.
            for (int figure : {towers.get_dmg(c.name, level), towers.get_rng(c.name, level),
                               towers.get_spd(c.name, level)}) {
                EXPECT_GE(figure, 1);
                EXPECT_LE(figure, 10);
            }
        }
    }
    // The laser's top level has the most damage per second, the rocket's the longest reach
    // and the gun the quickest cycle.
    EXPECT_EQ(towers.get_dmg("laser", 3), 10);
    EXPECT_EQ(towers.get_rng("rocket", 3), 10);
    EXPECT_EQ(towers.get_spd("gun", 1), 10);
    // 102 is 60 percent of the 170 paid so far: 70 for level 1 and 100 for level 2.
    EXPECT_EQ(towers.getSellCost("gun", 2), 102u);
}

TEST_F(CataloguePackTest, ANewPlayerHasTheTwoFirstTowers) {
    // Called for its effect only: the catalogue has to exist before the store is read for the
    // first towers' levels.
    kxTowersInfo::shared();
    for (const char* name : kTowers) {
        const int expected = std::string(name) == "gun" || std::string(name) == "frost" ? 1 : 0;
        // The default of 0 lets a tower whose key was never written pass as not yet owned.
        EXPECT_EQ(_store->get<int>(std::string("tower_upgrade_level") + name, 0), expected) << name;
    }
}

TEST_F(CataloguePackTest, EveryTowerHasANameAndADescriptionInEachLanguage) {
    Language::shared().onCreate();
    for (const char* code : {"en", "ru"}) {
        Language::shared().set(code);
        for (const char* name : kTowers) {
            SCOPED_TRACE(std::string(code) + " " + name);
            const std::string title = Language::shared().string(std::string(name) + "_name");
            EXPECT_FALSE(title.empty());
            // A lookup that finds no text may hand back the key itself, so being non-empty is not
            // enough.
            EXPECT_NE(title, std::string(name) + "_name");
            const std::string desc = kxTowersInfo::shared().get_desc(name, 1);
            EXPECT_NE(desc, std::string(name) + "_desc");
            // size() counts bytes and not letters, so this is a rough lower limit, the same for
            // both languages.
            EXPECT_GT(desc.size(), 20u);
        }
    }
}

TEST_F(CataloguePackTest, TheNumericTablesAreComplete) {
    const DataBase& db = DataBase::shared();
    EXPECT_EQ(contentErrors(), 0);
    const char* const creeps[] = {"runner", "brute", "scout", "medic", "carrier", "splitter",
                                  "golem",  "flyer", "blimp", "raft",  "ironclad"};
    for (const char* creep : creeps) {
        SCOPED_TRACE(creep);
        ASSERT_TRUE(db.isExist("creeps", creep, 0));
        // A creep's name is itself a field of the table and holds the creep's row number; the
        // other columns are then read at that row.
        const unsigned row = db.get<unsigned>("creeps", creep, 0);
        for (const char* column : {"health", "armor", "electroResist", "velocity", "lifecost"}) {
            EXPECT_TRUE(db.isExist("creeps", column, row)) << column;
        }
    }
    EXPECT_FLOAT_EQ(db.get<float>("creeps", "health", db.get<unsigned>("creeps", "golem", 0)), 2500);
    EXPECT_FLOAT_EQ(db.get<float>("creeps", "electroResist", db.get<unsigned>("creeps", "raft", 0)), 0.5f);
    for (const char* item : {"bonusitem_lighting", "bonusitem_dynamit", "bonusitem_landmine",
                             "bonusitem_firerain", "bonusitem_firebomb", "bonusitem_icebomb"}) {
        SCOPED_TRACE(item);
        ASSERT_EQ(db.get<int>(item, "maxlevel", 0), 4);
        for (const char* field :
             {"count", "radiusforcreate", "damage", "radius", "interval", "cooldown", "cost"}) {
            // Each field must report the same 4 as maxlevel, so that no field stops short of the
            // item's top level.
            EXPECT_EQ(db.max(item, field), 4u) << field;
        }
        EXPECT_EQ(db.get<int>(item, "cost", 1), 150);
        EXPECT_EQ(db.get<int>(item, "cost", 3), 500);
        // The prices cost5 and cost10 are fields of their own with a single value, not further
        // entries of cost.
        EXPECT_TRUE(db.isExist(item, "cost5", 0));
        EXPECT_TRUE(db.isExist(item, "cost10", 0));
    }
    EXPECT_FLOAT_EQ(db.get<float>("bonusitem_icebomb", "velocityrate", 1), 0.35f);
    EXPECT_EQ(db.max("bonusitem_firerain", "firetime"), 4u);
}

} // namespace

} // namespace sw::test
