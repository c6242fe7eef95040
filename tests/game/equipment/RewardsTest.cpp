/*
 * Checks which gears a finished level hands out and what is recorded about them. A stored counter
 * selects the rule: at 0 a fixed first reward, at 1 a fixed list cut to the number of stars, and
 * from 2 on one dice roll per star. Rewards also set text macros and quest counts, but only under
 * conditions that the tests pin down. Tests write the counter before asking for a reward, and seed
 * the random generator where a roll must be repeatable.
 */
#include "EquipmentFixture.h"

#include "loadxml/xmlLoader.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace sw::test {

namespace {

using RewardsTest = EquipmentTest;
namespace macros = xmlLoader::macros;

// Every call may move the stored reward counter on, so two calls in a row can follow different
// rules.
std::vector<RewardGear> reward(int stars) {
    std::vector<RewardGear> out;
    generateRewardGears(stars, out);
    return out;
}

TEST_F(RewardsTest, TheFirstRewardIsGivenEvenOnALossWithoutMacrosOrQuestCounts) {
    EXPECT_EQ(reward(0), (std::vector<RewardGear>{{"rate", 3}, {"radius", 1}, {"radius", 1}}));
    EXPECT_EQ(store().get<int>(kUser_VictoryMenu_generateAward, 0), 1);
    // A macro that is not set reads back as its own name, so this shows that none was written.
    EXPECT_EQ(macros::get("gear1"), "gear1");
    EXPECT_EQ(store().get<int>("QuestTaskGearFindrate", 0), 0);
}

TEST_F(RewardsTest, TheSecondRewardFollowsTheStars) {
    const std::vector<RewardGear> second[] = {
        {},
        {{"power", 3}},
        {{"power", 3}, {"rate", 3}},
        {{"power", 3}, {"rate", 3}, {"crit", 2}},
    };
    for (int stars = 0; stars <= 3; ++stars) {
        // The counter is put back to 1 in each pass because the reward moves it to 2; without
        // this, the later passes would roll the dice.
        store().write(kUser_VictoryMenu_generateAward, 1);
        EXPECT_EQ(reward(stars), second[stars]) << stars << " stars";
    }
}

TEST_F(RewardsTest, MacrosAndQuestCountsOnlyForRewardsUpToTheStars) {
    store().write(kUser_VictoryMenu_generateAward, 1);
    // Saves are compared with this count, so those made before the reward do not matter. Two
    // rewarded gears touch four quest keys, one with the level and one without for each: power3,
    // power, rate3 and rate.
    const int saves = store().saves;
    reward(2);
    EXPECT_EQ(macros::get("gear1"), "power");
    EXPECT_EQ(macros::get("level1"), "3");
    EXPECT_EQ(macros::get("gearvisible1"), "yes");
    EXPECT_EQ(macros::get("gear2"), "rate");
    EXPECT_EQ(macros::get("gearvisible3"), "gearvisible3");
    EXPECT_EQ(store().get<int>("QuestTaskGearFindpower3", 0), 1);
    EXPECT_EQ(store().get<int>("QuestTaskGearFindpower", 0), 1);
    EXPECT_EQ(store().get<int>("QuestTaskGearFindrate3", 0), 1);
    EXPECT_EQ(store().get<int>("QuestTaskGearFindcrit", 0), 0);
    // The counter, then each quest key.
    EXPECT_EQ(store().saves, saves + 1 + 4);
    EXPECT_EQ(store().get<int>(kUser_VictoryMenu_generateAward, 0), 2);
}

TEST_F(RewardsTest, LaterRewardsRollOncePerStarAndRepeatWithTheSeed) {
    store().write(kUser_VictoryMenu_generateAward, 2);
    seedRandomness(1234);
    const std::vector<RewardGear> first = reward(3);
    ASSERT_EQ(first.size(), 3u);
    for (const auto& [name, level] : first) {
        EXPECT_NE(gearKindOrder(name), 0u) << name;
        EXPECT_GE(level, 1u);
        EXPECT_LE(level, 7u); // level 8 weighs 0
    }
    EXPECT_EQ(macros::get("gear3"), first[2].first);
    // The count may exceed 1, since the three rolls can give the same kind more than once.
    EXPECT_EQ(store().get<int>("QuestTaskGearFind" + first[0].first, 0) >= 1, true);
    seedRandomness(1234);
    // The counter has moved on since the first call, but the rule from 2 upwards is the same, so
    // the same seed must give the same three gears.
    EXPECT_EQ(reward(3), first);
    EXPECT_TRUE(reward(0).empty());
}

// Every kind and level hits: the candidates are level 1's kinds in the dice order power,
// radius, rate, crit, critvalue, and the pick is the draw after the five weight draws.
TEST_F(RewardsTest, TheDiceVisitTheKindsInTheirOwnOrder) {
    _texts[kGearsFile] = gearCatalogue(R"(<damage v1="5"/><rate v1="5"/><radius v1="5"/>)"
                                       R"(<crit v1="5"/><critvalue v1="5"/>)");
    const char* const diceOrder[] = {"power", "radius", "rate", "crit", "critvalue"};
    for (long seed : {1L, 2L, 3L, 4L, 5L, 6L, 7L, 8L}) {
        srand48(seed);
        // Discards 40 draws, one for each of five kinds at each of eight levels, so that the next
        // draw is the pick.
        for (int i = 0; i < 5 * 8; ++i) {
            lrand48();
        }
        const long pick = lrand48() % 5;
        // Rewinds the generator so the roll consumes the same sequence that was just replayed by
        // hand.
        srand48(seed);
        std::string name;
        unsigned level = 0;
        rollTheDiceForGear(name, level);
        EXPECT_EQ(name, diceOrder[pick]) << "seed " << seed;
        EXPECT_EQ(level, 1u);
    }
}

TEST_F(RewardsTest, AnInvalidCatalogueRewardsLevelZeroWithoutMacros) {
    _texts[kGearsFile] = gearCatalogue(R"(<damage v1="0.5"/>)");
    store().write(kUser_VictoryMenu_generateAward, 5);
    // Each star still yields an entry, here an empty name at level 0, so the list length follows
    // the stars even when nothing can be rolled.
    EXPECT_EQ(reward(2), (std::vector<RewardGear>{{"", 0}, {"", 0}}));
    EXPECT_EQ(macros::get("gear1"), "gear1");
    EXPECT_EQ(store().get<int>("QuestTaskGearFind", 0), 0);
}

} // namespace

} // namespace sw::test
