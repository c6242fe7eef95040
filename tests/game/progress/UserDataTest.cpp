/*
 * Tests the typed entries that UserData keeps on top of the key and value store: format version,
 * bonus items, tower levels, records and level progress. Most tests run a table of steps against
 * one store, so each row builds on the state the rows before it left, and their order matters.
 * Results are checked through the getters and in places through the raw keys, since a changed key
 * would lose existing progress.
 */
#include "ProgressFixture.h"

#include "support/UserData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw::test {
namespace {

class UserDataTest : public ProgressTest {
protected:
    // Looked up on each call, so that code after restart() does not go on using a reference taken
    // before it.
    static UserData& user() { return UserData::shared(); }
};

TEST_F(UserDataTest, EverySaveWritesFormatTwoAndAStoreWithoutItIsFormatOne) {
    EXPECT_EQ(user().version(), 1);
    user().write("marker", "x");
    user().save();
    EXPECT_EQ(saved().at("version"), "2");
    EXPECT_EQ(saved().at("marker"), "x");
    restart();
    EXPECT_EQ(user().version(), 2);
    // The cast gives the address of the base part, so the two pointers are comparable whatever the
    // layout of UserData.
    EXPECT_EQ(kxUserData::getInstance(), static_cast<kxUserData*>(&user()))
        << "the shell reaches the same store";
}

TEST_F(UserDataTest, SavingThroughTheFrameworkStoreAlsoWritesTheFormat) {
    kxUserData* store = &user();
    // Called through the base pointer, the save must still reach the override that adds the
    // version.
    store->save();
    EXPECT_EQ(saved().at("version"), "2");
}

TEST_F(UserDataTest, BonusItemCountsNeverGoBelowZero) {
    struct Step {
        bool sub;
        int n;
        int count;
    };
    // The count carries over from row to row: 10, then 7, then 0 because 8 is more than 7. Taking
    // away the smallest int from 2 would exceed the range and stops at 2147483647. Adding -4 to 0
    // stays at 0.
    const std::vector<Step> steps = {{false, 10, 10},       {true, 3, 7},
                                     {true, 8, 0}, // more than owned
                                     {false, 2, 2},         {true, -2147483647 - 1, 2147483647},
                                     {true, 2147483647, 0}, {false, -4, 0},
                                     {false, 5, 5}};
    for (const Step& s : steps) {
        const int result = s.sub ? user().bonusitem_sub("bonusitem_landmine", s.n)
                                 : user().bonusitem_add("bonusitem_landmine", s.n);
        EXPECT_EQ(result, s.count) << (s.sub ? "sub " : "add ") << s.n;
        EXPECT_EQ(user().bonusitem_count("bonusitem_landmine"), s.count);
    }
    // The key is the prefix "bonusitem" followed by the item name, which itself starts with the
    // same word.
    EXPECT_EQ(user().get_str("bonusitembonusitem_landmine"), "5");
    EXPECT_EQ(user().bonusitem_count("bonusitem_dynamit"), 0);
}

TEST_F(UserDataTest, TowerUpgradeLevelsAreStoredPerTowerAndNeverNegative) {
    EXPECT_EQ(user().tower_upgradeLevel("gun"), 0) << "locked";
    user().tower_upgradeLevel("gun", 2);
    user().tower_upgradeLevel("laser", 0);
    EXPECT_EQ(user().tower_upgradeLevel("gun"), 2);
    EXPECT_EQ(user().get_str("tower_upgrade_levelgun"), "2");
    EXPECT_EQ(user().tower_upgradeLevel("laser"), 0);
    // The death test runs the call in a child process and looks for the text in its error output,
    // so the failed check does not end this test run.
    EXPECT_DEATH(user().tower_upgradeLevel("gun", -1), "level >= 0");
}

// The total sums the best scores of levels 0 … passed count (inclusive).
TEST_F(UserDataTest, RecordsKeepTheBestScorePerLevelAndTheTotalOverThePassedLevels) {
    struct Step {
        int passedBefore;
        int level;
        int score;
        int best;
        int total;
    };
    // The fourth row sums levels 0 to 2: 1234 + 300 + 0 = 1534. The fifth reaches level 3 and
    // picks up the 500 stored earlier: 1234 + 300 + 200 + 500 = 2234. The last raises level 2 by
    // 50.
    const std::vector<Step> steps = {
        {1, 0, 1234, 1234, 1234},                         // a first win on level 0: levels 0 and 1 summed
        {1, 0, 1000, 1234, 1234},                         // a worse score keeps the best
        {1, 3, 500, 500, 1234},                           // level 3 lies beyond the passed count
        {2, 1, 300, 300, 1534},   {3, 2, 200, 200, 2234}, // now levels 0 … 3
        {3, 2, 250, 250, 2284},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("level " + std::to_string(s.level) + " score " + std::to_string(s.score));
        // Set before the score is recorded, because the total is summed up to this count.
        user().level_setCountPassed(s.passedBefore);
        EXPECT_EQ(user().records_setByLevel(s.level, s.score), s.best);
        EXPECT_EQ(user().get<int>("levelsscores" + std::to_string(s.level), 0), s.best);
        EXPECT_EQ(user().records_total(), s.total);
        EXPECT_EQ(user().get<int>("totalscores", 0), s.total);
    }
    // A damaged passed count does not make the sum walk every level up to it.
    user().level_setCountPassed(2147483647);
    // The score of 1 does not beat 1234, and the total stays at the sum of the four stored bests.
    EXPECT_EQ(user().records_setByLevel(0, 1), 1234);
    EXPECT_EQ(user().records_total(), 2284);
}

TEST_F(UserDataTest, LevelProgressFollowsTheLevelOrderAndKeepsTheBestStars) {
    UserData& u = user();
    for (int i = 0; i < 3; ++i) {
        u.level_complite(0);
    }
    EXPECT_EQ(u.level_getCountPassed(), 1) << "winning level 0 three times";
    u.level_complite(1);
    EXPECT_EQ(u.level_getCountPassed(), 2);
    // With two levels passed the next in order is level 2. Level 5 gets its own completed mark but
    // leaves the count alone.
    u.level_complite(5);
    EXPECT_EQ(u.level_getCountPassed(), 2) << "a level out of order does not count as passed";
    EXPECT_TRUE(u.level_isComplite(5));
    EXPECT_FALSE(u.level_isComplite(2));

    struct Step {
        int mode;
        int stars;
        int replaysBefore;
        int best;
        int replaysBeforeWin;
    };
    // Level 3: two lost tries, a win with 2, then 3, then 2 again; the hard mode apart.
    const std::vector<Step> steps = {
        {0, 0, 2, 0, 0}, {0, 2, 1, 2, 3}, {0, 3, 1, 3, 3}, {0, 2, 1, 3, 3}, {1, 1, 4, 1, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("mode " + std::to_string(s.mode) + ", " + std::to_string(s.stars) + " stars");
        for (int r = 0; r < s.replaysBefore; ++r) {
            // The try is counted before its stars are set, so the winning try is part of the
            // number: two lost tries and the win give 3. Later wins leave that number as it is.
            u.level_incReplayCount(3, s.mode);
        }
        u.level_setScoresByIndex(3, s.mode, s.stars);
        EXPECT_EQ(u.level_getScoresByIndex(3, s.mode), s.best);
        EXPECT_EQ(u.level_getReplayCountBeforeWin(3, s.mode), s.replaysBeforeWin);
    }
    // Mode 0 had 2 + 1 + 1 + 1 tries; the four of mode 1 are counted apart.
    EXPECT_EQ(u.level_getReplayCount(3, 0), 5);
    u.level_setLastLaunchMode(1);
    u.save();
    restart();
    EXPECT_EQ(user().level_getCountPassed(), 2);
    EXPECT_TRUE(user().level_isComplite(5));
    EXPECT_EQ(user().level_getScoresByIndex(3, 0), 3);
    EXPECT_EQ(user().level_getScoresByIndex(3, 1), 1);
    EXPECT_EQ(user().level_getReplayCountBeforeWin(3, 0), 3);
    EXPECT_EQ(user().level_getLastLaunchMode(), 1u);
}

} // namespace
} // namespace sw::test
