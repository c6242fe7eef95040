// The battle layer's own draws: the music, the chest thresholds and a chest's award.
#include "HeadlessFixture.h"

#include "ResourceNames.h"
#include "game/BattleDraws.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace sw {
namespace {

// How many lrand48 draws `draw` made: the stream after it, matched against a fresh one.
template <typename Draw> int drawsMade(uint64_t seed, Draw draw) {
    seedRandomness(seed);
    draw();
    const long next = lrand48();
    seedRandomness(seed);
    for (int made = 0; made < 64; ++made) {
        if (lrand48() == next) {
            return made;
        }
    }
    return -1;
}

TEST(BattleDraws, TheMusicTakesOneDrawAndBothPiecesComeUp) {
    std::set<std::string> chosen;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        EXPECT_EQ(drawsMade(seed, [&] { chosen.insert(drawBattleMusic()); }), 1);
    }
    EXPECT_EQ(chosen, (std::set<std::string>{kMusicGameBattle1, kMusicGameBattle2}));
}

TEST(BattleDraws, ChestThresholdsLieWithinAQuarterAndThreeQuartersOfTheUnits) {
    struct Case {
        unsigned units;
        int lo;
        int hi;
    };
    const Case cases[] = {{8, 2, 6}, {0, 0, 0}, {1, 0, 0}, {3, 0, 2}, {100, 25, 75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        std::set<std::size_t> counts;
        std::set<int> values;
        for (uint64_t seed = 1; seed <= 300; ++seed) {
            std::vector<int> thresholds;
            const int made = drawsMade(seed, [&] { thresholds = drawChestThresholds(c.units); });
            ASSERT_TRUE(thresholds.size() == 1 || thresholds.size() == 2);
            EXPECT_EQ(made, int(thresholds.size()) + 1) << "the count, then one draw each";
            EXPECT_TRUE(std::is_sorted(thresholds.begin(), thresholds.end()));
            for (int value : thresholds) {
                EXPECT_GE(value, c.lo);
                EXPECT_LE(value, c.hi);
                values.insert(value);
            }
            counts.insert(thresholds.size());
        }
        EXPECT_EQ(counts.size(), 2u) << "one or two";
        EXPECT_EQ(values.size(), std::size_t(c.hi - c.lo + 1)) << "every value comes up";
    }
}

TEST(BattleDraws, TheSecondThresholdLiesOnTheFarSideOfTheFirst) {
    // With 8 units the range is [2, 6]: a first threshold of 2 or 3 raises the lower bound, one
    // of 4 to 6 lowers the upper bound, so two thresholds never straddle the range's middle
    // from the wrong side: the pair (first, second) is either first ≤ second or second ≤ first
    // with the first one kept as a bound. Replayed here through the same draws.
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        seedRandomness(seed);
        const std::vector<int> thresholds = drawChestThresholds(8);
        seedRandomness(seed);
        if (lrand48() % 2 == 0) {
            continue;
        }
        const int first = 2 + int(lrand48() % 5);
        ASSERT_EQ(thresholds.size(), 2u);
        const int second = thresholds[0] == first ? thresholds[1] : thresholds[0];
        if (first - 2 < 2) {
            EXPECT_GE(second, first) << seed;
        } else {
            EXPECT_LE(second, first) << seed;
        }
    }
}

TEST(BattleDraws, AChestsAwardIsChosenInProportionToItsProbability) {
    seedRandomness(11);
    int counts[2] = {0, 0};
    for (int chest = 0; chest < 4000; ++chest) {
        const int award = drawChestAward({3, 1});
        ASSERT_TRUE(award == 0 || award == 1);
        ++counts[award];
    }
    EXPECT_NEAR(double(counts[0]) / counts[1], 3.0, 0.4);

    for (int chest = 0; chest < 50; ++chest) {
        EXPECT_EQ(drawChestAward({0, 2, -1}), 1) << "only a probability above 0 is ever chosen";
    }
    EXPECT_EQ(drawsMade(3, [] { EXPECT_EQ(drawChestAward({0, 0}), -1); }), 0) << "nothing to choose, no draw";
    EXPECT_EQ(drawsMade(3, [] { EXPECT_EQ(drawChestAward({}), -1); }), 0);
}

class ChestAwards : public test::HeadlessTest {};

TEST_F(ChestAwards, TheAwardsFileGivesTheProbabilitiesInOrderAndAMissingOneIsLogged) {
    write("ini/my_mychest.xml",
          R"(<chest><awards><award type="award" probability="3"/>)"
          R"(<award type="awardgear"/><award type="award" probability="0.5"/></awards></chest>)");
    EXPECT_EQ(readChestAwardProbabilities(), (std::vector<float>{3, 0, 0.5f}));

    write("ini/my_mychest.xml", "<chest/>");
    EXPECT_TRUE(readChestAwardProbabilities().empty());
    EXPECT_TRUE(_log.contains("[ini/my_mychest.xml] lists no awards"));

    EXPECT_TRUE(readChestAwardProbabilities("ini/none.xml").empty());
    EXPECT_TRUE(_log.contains("[ini/none.xml] is missing"));
}

} // namespace
} // namespace sw
