/*
 * Checks that UserData::clear() takes a player with progress back to a new start, both in memory
 * and in the save. SetUp builds that player through the shared singletons, and its assertions
 * prove there is something to erase. One test listens to the currencies and so reads the order of
 * the steps from inside the reset. The other looks at the stores afterwards, then at the saved
 * entries, then at the state after a restart.
 */
#include "ProgressFixture.h"

#include "game/Collection.h"
#include "game/LevelParams.h"
#include "game/TowersInfo.h"
#include "support/Achievements.h"
#include "support/ScoreCounter.h"
#include "support/UnitEquipment.h"
#include "support/UserData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw::test {
namespace {

class ResetTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        writeProgressContent();
        // Progress of a player who won three levels.
        UserData& user = UserData::shared();
        ScoreCounter& scores = ScoreCounter::shared();
        for (int id = 0; id < currency::kCount; ++id) {
            // Each amount starts above zero (10 for id 0, 11 for id 1), so a currency the reset
            // misses is noticed. Lives and level money change in memory only.
            scores.setMoney(id, 10 + id, id != currency::kLives && id != currency::kLevelMoney);
        }
        user.write("marker", "old");
        for (int level = 0; level < 3; ++level) {
            user.level_complite(level);
            Collection::shared().levelResult(level, 3);
            LevelParams::shared().onLevelFinished(level, 3);
        }
        // Must follow the wins: the laser opens only once levels are passed, and the assertion
        // below relies on it.
        kxTowersInfo::shared().checkAvailabledTowers();
        ASSERT_EQ(user.tower_upgradeLevel("laser"), 1);
        GearPointer gear = InventoryGear::shared().add("power", 1);
        ASSERT_TRUE(gear);
        TowerEquipment::shared().add("gun", gear);
        ASSERT_TRUE(TowerEquipment::shared().isExist("gun", "power"));
        Achievements::shared().process("build_tower", 2);
        ASSERT_TRUE(Achievements::shared().info("ach_build_2")->obtained());
        user.save();
    }
};

// What each step sees of the others tells their order: the document is cleared before the
// currencies are zeroed (their listeners no longer see old entries), and the tower catalogue
// is rebuilt after them (the start tower is not unlocked yet while they are zeroed).
TEST_F(ResetTest, TheStepsRunInTheirOrder) {
    ScoreCounter& scores = ScoreCounter::shared();
    UserData& user = UserData::shared();
    std::vector<int> order;
    for (int id = 0; id < currency::kCount; ++id) {
        scores.observer(id).add(1, [&, id](int value) {
            // The id is noted while its currency is being zeroed, so the vector ends up holding
            // the order of the reset.
            order.push_back(id);
            EXPECT_EQ(value, 0);
            EXPECT_EQ(user.get_str("marker"), "") << "currency " << id << ": the document is cleared first";
            EXPECT_EQ(user.tower_upgradeLevel("gun"), 0) << "currency " << id << ": towers come later";
        });
    }
    user.clear();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 6, 4, 3, 5}));
    EXPECT_EQ(user.tower_upgradeLevel("gun"), 1) << "the catalogue unlocks the start tower again";
    EXPECT_EQ(user.tower_upgradeLevel("laser"), 0) << "no passed levels: locked";
}

TEST_F(ResetTest, NothingOfTheOldProgressStaysInMemoryOrInTheSave) {
    UserData::shared().clear();

    EXPECT_TRUE(Collection::shared().results().empty());
    EXPECT_FLOAT_EQ(Collection::shared().complexityLevel(0), 1.f);
    // A new result makes the string be written again. Levels 0 to 2 had three stars each, so old
    // results left in memory would show up here beside 0:1.
    Collection::shared().levelResult(0, 1);
    EXPECT_EQ(UserData::shared().get_str(kUser_CollectionLevelsResults), "0:1")
        << "no erased result comes back";
    EXPECT_EQ(UserData::shared().level_getCountPassed(), 0);
    GearList gears;
    InventoryGear::shared().fetch(gears);
    EXPECT_TRUE(gears.empty()) << "the gears are erased with the store";
    EXPECT_FALSE(TowerEquipment::shared().isExist("gun", "power"));
    ASSERT_NE(Achievements::shared().info("ach_build_2"), nullptr);
    EXPECT_EQ(Achievements::shared().info("ach_build_2")->progress, 0) << "achievements start over";
    EXPECT_FALSE(Achievements::shared().info("ach_build_2")->obtained());

    const auto entries = saved();
    EXPECT_EQ(entries.count("marker"), 0u);
    EXPECT_EQ(entries.count("levelstars_0"), 0u);
    EXPECT_EQ(entries.at("version"), "2");
    // Lives and level money were set without saving in SetUp, yet the reset leaves an entry for
    // them as well.
    for (int id = 0; id < currency::kCount; ++id) {
        EXPECT_EQ(entries.count("scores_L" + std::to_string(id)), 1u) << "currency " << id << " saved as 0";
    }

    restart();
    for (int id = 0; id < currency::kCount; ++id) {
        EXPECT_EQ(ScoreCounter::shared().getMoney(id), 0) << "currency " << id;
    }
    // The stars are counted afresh, not on top of the old total.
    LevelParams::shared().onLevelFinished(0, 3);
    // Level 0 had already been won with 3 stars. A remembered best would add nothing now, and a
    // remembered total would give more than 3.
    EXPECT_EQ(ScoreCounter::shared().getMoney(currency::kStars), 3);
}

} // namespace
} // namespace sw::test
