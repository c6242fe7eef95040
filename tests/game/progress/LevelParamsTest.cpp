/*
 * Drives LevelParams over the small pack the fixture writes, and checks its answers against
 * numbers worked out from that content. The first tests cover plain queries and awards; the later
 * ones finish or start levels and follow the effect into ScoreCounter balances and UserData
 * entries. Where saving matters, restart() drops the services and the store from memory, so the
 * next read has to come from the files. The services are singletons, so state builds up within a
 * test and the order of its steps counts.
 */
#include "ProgressFixture.h"

#include "game/LevelParams.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw::test {
namespace {

class LevelParamsTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        writeProgressContent();
    }
    static int money(int id) { return ScoreCounter::shared().getMoney(id); }
};

TEST_F(LevelParamsTest, TheLevelListAndTheLevelFilesGiveEveryQuery) {
    LevelParams& params = LevelParams::shared();
    // The two sevens show that fetch replaces what the vector held and does not append. The
    // expected order is ascending, although the list file starts with level 2.
    std::vector<unsigned> levels{7, 7};
    params.fetch(levels);
    EXPECT_EQ(levels, (std::vector<unsigned>{0, 1, 2}));

    struct Case {
        unsigned level;
        bool hard;
        int maxStars, fuel, startGear, waves, lives;
        std::string exclude;
    };
    // Values come from two places: the stars from the level list ("starshard" 2 for level 0 hard,
    // 3 for normal when nothing else is given), the rest from the level file. Level 1 has neither
    // a "hard" nor a "waves_hard" element, so its hard row keeps its 3 stars from the list while
    // gear, waves and lives are 0.
    const std::vector<Case> cases = {
        {0, false, 3, 0, 250, 3, 20, "gun"}, {0, true, 2, 0, 200, 4, 5, ""}, {1, false, 3, 0, 280, 1, 15, ""},
        {1, true, 3, 0, 0, 0, 0, ""},        {2, false, 3, 0, 0, 0, 0, ""}, // no level file
        {2, true, 1, 0, 0, 0, 0, "laser"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.hard ? " hard" : " normal"));
        EXPECT_EQ(params.getMaxStars(c.level, c.hard), c.maxStars);
        EXPECT_EQ(params.getFuel(c.level, c.hard), c.fuel);
        EXPECT_EQ(params.getStartGear(c.level, c.hard), c.startGear);
        EXPECT_EQ(params.getWaveCount(c.level, c.hard), c.waves);
        EXPECT_EQ(params.getLives(c.level, c.hard), c.lives);
        EXPECT_EQ(params.getExclude(c.level, c.hard), c.exclude);
    }
    // Level 2 is queried in both modes and several times in each, yet its absent file may add just
    // one error line.
    EXPECT_EQ(errors("ini/maps/my_mymap2.xml"), 1) << "the missing level file is named once";
    EXPECT_EQ(errors("unknown level"), 0);
}

TEST_F(LevelParamsTest, AnUnknownLevelAnswersZeroAndTheFourLevelQueriesLogIt) {
    LevelParams& params = LevelParams::shared();
    EXPECT_EQ(params.getMaxStars(9, false), 0);
    EXPECT_EQ(params.getAwardGold(9, 3, false), 0);
    EXPECT_EQ(params.getFuel(9, true), 0);
    // Counted between the two groups of queries, so that a line logged by the first three cannot
    // pass as one of the four expected at the end.
    EXPECT_EQ(errors("unknown level"), 0);
    EXPECT_EQ(params.getStartGear(9, false), 0);
    EXPECT_EQ(params.getWaveCount(9, true), 0);
    EXPECT_EQ(params.getLives(9, false), 0);
    EXPECT_EQ(params.getExclude(9, false), "");
    EXPECT_EQ(errors("unknown level 9"), 4);
}

TEST_F(LevelParamsTest, AwardsAreTwiceTheListAndTheHardAwardIsPaidWhateverTheStars) {
    struct Case {
        unsigned level;
        int stars;
        bool hard;
        int award;
    };
    // An award is the entry for the stars reached, doubled, and not a sum over the lower ones:
    // level 0 with 3 stars pays 2 * 25 = 50. In hard mode 1 and 3 stars both pay 2 * 40 = 80, but
    // 0 stars pay nothing. Level 5 is not in the list and pays 0.
    const std::vector<Case> cases = {
        {0, 1, false, 20}, {0, 2, false, 30}, {0, 3, false, 50}, {0, 0, false, 0},
        {0, 1, true, 80},  {0, 3, true, 80},  {0, 0, true, 0},   {1, 1, false, 2}, // "star1" missing: 1
        {1, 2, false, 36}, {2, 3, true, 120}, {5, 3, false, 0},
    };
    LevelParams& params = LevelParams::shared();
    for (const Case& c : cases) {
        EXPECT_EQ(params.getAwardGold(c.level, c.stars, c.hard), c.award)
            << "level " << c.level << ", " << c.stars << " stars" << (c.hard ? ", hard" : "");
    }
}

TEST_F(LevelParamsTest, TheStartingCrystalsAreGivenOnceAndSavedWithTheirFlag) {
    // The result is unused because creating the service is what gives the crystals.
    LevelParams::shared();
    EXPECT_EQ(money(currency::kCrystals), 200);
    const auto entries = saved();
    EXPECT_EQ(entries.at(kUser_RealGoldAwarded), "1");
    EXPECT_EQ(entries.at("version"), "2");
    EXPECT_EQ(entries.count("scores_L1"), 1u);

    restart();
    LevelParams::shared();
    EXPECT_EQ(money(currency::kCrystals), 200) << "read back, not given again";
}

// Finishing battles in sequence: the crystals paid, the stars currency and the stored count.
TEST_F(LevelParamsTest, StarsAreCountedOnceAtTheirBest) {
    int mode = 0;
    LevelParams& params = LevelParams::shared();
    // The query captures the local by reference, so assigning mode in the loop switches the mode
    // without installing a new query.
    params.setGameModeQuery([&] { return mode; });
    struct Step {
        unsigned level;
        int mode;
        int stars;
        int crystalsGained;
        int starsTotal;
        int levelStars;
    };
    // The currency grows by the rise of a level's best count. On level 0, going from 2 to 3 stars
    // adds 1, and hard then lifts the count from 3 to 5. Level 1 won on hard first counts 3 + 3 =
    // 6 at once, taking the total from 5 to 11; its later normal win pays 2 * 30 = 60 crystals but
    // adds no stars.
    const std::vector<Step> steps = {
        {0, 0, 2, 30, 2, 2},   {0, 0, 2, 30, 2, 2}, // the same stars again add none
        {0, 0, 1, 20, 2, 2},                        // a worse result keeps the best
        {0, 0, 3, 50, 3, 3},   {0, 1, 1, 80, 5, 5}, // hard: 3 + its 2 stars, whatever was earned
        {0, 1, 3, 80, 5, 5},   {0, 0, 0, 0, 5, 5},  // a lost battle pays nothing
        {1, 1, 2, 100, 11, 6}, {1, 0, 3, 60, 11, 6},
    };
    int crystals = money(currency::kCrystals);
    for (const Step& s : steps) {
        SCOPED_TRACE("level " + std::to_string(s.level) + (s.mode ? " hard, " : " normal, ") +
                     std::to_string(s.stars) + " stars");
        mode = s.mode;
        params.onLevelFinished(s.level, s.stars);
        EXPECT_EQ(money(currency::kCrystals) - crystals, s.crystalsGained);
        crystals = money(currency::kCrystals);
        EXPECT_EQ(money(currency::kStars), s.starsTotal);
        EXPECT_EQ(UserData::shared().get<int>("levelstars_" + std::to_string(s.level), 0), s.levelStars);
    }
}

// The save that adds the stars also records them as counted, so a process ended right after
// a battle can neither lose them nor count them again.
TEST_F(LevelParamsTest, TheCountedStarsAreSavedWithTheStarsCurrency) {
    LevelParams::shared().onLevelFinished(0, 3);
    // From here on the balance and the stored count can come only from the files, and repeating
    // the same result below must find the level already counted.
    restart();
    EXPECT_EQ(money(currency::kStars), 3);
    EXPECT_EQ(UserData::shared().get<int>("levelstars_0", 0), 3);
    LevelParams::shared().onLevelFinished(0, 3);
    EXPECT_EQ(money(currency::kStars), 3);
}

TEST_F(LevelParamsTest, WithoutAModeQueryEveryBattleIsNormal) {
    LevelParams& params = LevelParams::shared();
    EXPECT_FALSE(params.isHard());
    params.onLevelFinished(0, 1);
    EXPECT_EQ(money(currency::kStars), 1);
    params.setGameModeQuery([] { return 1; });
    EXPECT_TRUE(params.isHard());
    // An empty function removes the query, and the mode falls back to normal.
    params.setGameModeQuery({});
    EXPECT_FALSE(params.isHard());
}

TEST_F(LevelParamsTest, StartingALevelSpendsItsFuelWhichIsNone) {
    ScoreCounter::shared().setMoney(currency::kFuel, 4, true);
    std::vector<int> heard;
    // The observer is added after the balance is set, and the list must then hold a single 4: a
    // cost of 0 leaves the balance as it was.
    ScoreCounter::shared().observer(currency::kFuel).add(1, [&](int v) { heard.push_back(v); });
    LevelParams::shared().onLevelStarted(0);
    EXPECT_EQ(heard, (std::vector<int>{4}));
    EXPECT_EQ(money(currency::kFuel), 4);
}

} // namespace
} // namespace sw::test
