/*
 * Checks how level progress is kept as text entries of the user store: completion marks, the count
 * of passed levels, best scores, replay counts and the launch mode. Tests change progress mostly
 * through the level_ methods, then read it back through them and often as raw entries too. The raw
 * checks pin the key names, since a changed key would no longer find progress saved earlier.
 */
#include "StoreFixture.h"

namespace sw {
namespace {

using LevelProgress = test::StoreFixture;

TEST_F(LevelProgress, PassedCountGrowsOnlyAlongTheLevelOrder) {
    _data->level_setCountPassed(2);
    _data->level_complite(3);
    EXPECT_TRUE(_data->level_isComplite(3));
    EXPECT_EQ(_data->level_getCountPassed(), 2);
    EXPECT_EQ(_data->get_str("level_3complite_"), "complite_yes");

    // Level 2 equals the count of 2, so it moves the count to 3. Level 3, completed early, is not
    // counted along, and completing level 2 again adds nothing.
    _data->level_complite(2);
    EXPECT_EQ(_data->level_getCountPassed(), 3);
    _data->level_complite(2);
    EXPECT_EQ(_data->level_getCountPassed(), 3);
    EXPECT_FALSE(_data->level_isComplite(4));
    EXPECT_EQ(_data->level_incrementPassed(), 4);
    EXPECT_EQ(_data->get_str("level_passed"), "4");
}

TEST_F(LevelProgress, OnlyCompliteYesMarksALevelComplete) {
    _data->write("level_1complite_", "yes");
    EXPECT_FALSE(_data->level_isComplite(1));
}

TEST_F(LevelProgress, BestScoreIsKeptAndReplaysBeforeFirstWinAreRecordedOnce) {
    EXPECT_EQ(_data->level_incReplayCount(4, 1), 1);
    EXPECT_EQ(_data->level_incReplayCount(4, 1), 2);
    // A score of 0 is no win, so the two replays are not recorded yet.
    _data->level_setScoresByIndex(4, 1, 0);
    EXPECT_EQ(_data->level_getReplayCountBeforeWin(4, 1), 0);

    _data->level_setScoresByIndex(4, 1, 3);
    EXPECT_EQ(_data->level_getScoresByIndex(4, 1), 3);
    EXPECT_EQ(_data->level_getReplayCountBeforeWin(4, 1), 2);
    EXPECT_EQ(_data->get_str("level_4mode_1replaybw_"), "2");

    _data->level_incReplayCount(4, 1);
    // The recorded 2 stands although the replay count is now 3.
    _data->level_saveReplayCountBeforeWin(4, 1);
    EXPECT_EQ(_data->level_getReplayCountBeforeWin(4, 1), 2);
    _data->level_setScoresByIndex(4, 1, 2);
    EXPECT_EQ(_data->level_getScoresByIndex(4, 1), 3);
    _data->level_setScoresByIndex(4, 1, 3);
    EXPECT_EQ(_data->level_getReplayCountBeforeWin(4, 1), 2);
    EXPECT_EQ(_data->level_getReplayCount(4, 1), 3);
    EXPECT_EQ(_data->get_str("level_4mode_1scores_"), "3");
    EXPECT_EQ(_data->get_str("level_4mode_1replay_"), "3");
    EXPECT_EQ(_data->level_getScoresByIndex(4, 0), 0);
}

TEST_F(LevelProgress, FirstWinWithoutReplaysRecordsZeroAndALaterFirstWinMayRecordAgain) {
    _data->level_setScoresByIndex(0, 0, 1);
    EXPECT_EQ(_data->get_str("level_0mode_0replaybw_"), "0");
    _data->level_incReplayCount(0, 0);
    // A recorded 0 counts as not recorded, so the one replay made since replaces it.
    _data->level_saveReplayCountBeforeWin(0, 0);
    EXPECT_EQ(_data->level_getReplayCountBeforeWin(0, 0), 1);
}

TEST_F(LevelProgress, LaunchModeIsStoredUnderLevelLaunchmode) {
    EXPECT_EQ(_data->level_getLastLaunchMode(), 0u);
    _data->level_setLastLaunchMode(1);
    EXPECT_EQ(_data->level_getLastLaunchMode(), 1u);
    EXPECT_EQ(_data->get_str("level_launchmode"), "1");
}

TEST_F(LevelProgress, EntriesBelongToTheCurrentProfile) {
    _data->setProfile("p1");
    _data->level_complite(0);
    _data->setProfile("p2");
    EXPECT_FALSE(_data->level_isComplite(0));
    EXPECT_EQ(_data->level_getCountPassed(), 0);
}

} // namespace
} // namespace sw
