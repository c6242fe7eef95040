// The balance of the ten levels: each level's reference script, played by a player who passed
// the levels before it, wins in both modes (two stars at least in the normal mode), a player
// who builds nothing and lets every wave come loses, and every one of these battles keeps
// its books: creeps, money and lives add up, and the dying leave after the finish.
#include "sw-sim/SimBattle.h"
#include "sw-sim/SimScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace sw::sim {
namespace {

// One battle setup to test. The index runs from 0 to 9 here and serves three purposes: it picks
// the level, names its script file, and says how many levels the player has already passed.
struct Level {
    int index;
    GameMode mode;
};

// The word goes into the script's file name and the test's name as well as into messages, so
// another spelling here needs the .sim files renamed too. A mode other than hard reads as normal.
const char* modeName(GameMode mode) {
    return mode == GameMode::hard ? "hard" : "normal";
}

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Level.
// A failing case then reads "level 3 hard" instead of a dump of bytes.
void PrintTo(const Level& level, std::ostream* out) {
    *out << "level " << level.index << " " << modeName(level.mode);
}

// Gives 20 entries, the two modes of a level next to each other: 0 normal, 0 hard, 1 normal and so
// on.
std::vector<Level> allLevels() {
    std::vector<Level> levels;
    for (int index = 0; index < 10; ++index) {
        levels.push_back({index, GameMode::normal});
        levels.push_back({index, GameMode::hard});
    }
    return levels;
}

// For level 3 in hard mode this is tests/game/battles/level3.hard.sim under the source directory,
// so the tests can run from another working directory.
std::string scriptPath(const Level& level) {
    return std::string(SW_SOURCE_DIR) + "/tests/game/battles/level" + std::to_string(level.index) + "." +
           modeName(level.mode) + ".sim";
}

// The seed is the same for both tests and for all levels, so two battles of one level and mode
// differ only in the script and in autocall, which the tests set afterwards.
SimOptions optionsFor(const Level& level) {
    SimOptions options;
    options.level = level.index;
    options.mode = level.mode;
    options.seed = 7;
    // Indices start at 0, so the index is also the number of levels before this one: level 3 has
    // 0, 1 and 2 behind it.
    options.passed = level.index;
    return options;
}

// The result in one line, for the failure messages.
std::string summary(const SimReport& report) {
    // Finished is asked first: an unfinished battle is neither a win nor a loss, whatever the won
    // flag holds.
    std::string text = !report.finished ? "unfinished" : report.won ? "win" : "loss";
    text += ", " + std::to_string(report.stars) + " stars, lives " + std::to_string(report.lives) + "/" +
            std::to_string(report.startLives) + ", money " + std::to_string(report.levelMoney) +
            " + reserve " + std::to_string(report.reserveMoney) + ", " +
            std::to_string(int(report.battleTime)) + " s";
    int arrived = 0;
    // Counts arrivals of the waves alone; placed creeps that arrived are kept apart in
    // placedArrived and are not in this number.
    for (const WaveRecord& wave : report.waves) {
        arrived += wave.arrived;
    }
    text += ", " + std::to_string(arrived) + " creeps arrived";
    for (const ActionRecord& action : report.actions) {
        // rfind with position 0 can match at the start only, which makes it a prefix test. Only
        // the script actions that did not go through are listed, as they often explain a lost
        // battle.
        if (action.result.rfind("refused", 0) == 0 || action.result.rfind("failed", 0) == 0) {
            text += "; line " + std::to_string(action.line) + " " + action.text + ": " + action.result;
        }
    }
    return text;
}

// The books of one battle; each broken one is a line saying what did not add up.
std::vector<std::string> brokenBooks(const SimReport& report) {
    std::vector<std::string> broken;
    // A creep enters the books as placed on the map, emitted by a wave or spawned on a wave's
    // account, and leaves them as killed or arrived.
    int created = report.placedCreeps;
    int gone = report.placedKilled + report.placedArrived;
    for (const WaveRecord& wave : report.waves) {
        created += wave.emitted + wave.spawned;
        gone += wave.killed + wave.arrived;
    }
    // With 2 placed, 10 emitted and 3 spawned, 15 were created; if 12 were killed and 2 arrived,
    // exactly 1 must still be alive.
    if (created != gone + report.creepsAlive) {
        broken.push_back("creeps: " + std::to_string(created) + " created, but " + std::to_string(gone) +
                         " killed or arrived and " + std::to_string(report.creepsAlive) + " alive");
    }
    // The sum above uses the counted figure only, so this compares it with the creeps really found
    // on the board.
    if (report.creepsAlive != report.creepsOnBoard) {
        broken.push_back("creeps: " + std::to_string(report.creepsAlive) + " counted alive, but " +
                         std::to_string(report.creepsOnBoard) + " on the board");
    }

    // The finish record is read by position: 1 is earned, 2 is spent and, further down, 4 is the
    // level's lives. A new order of its fields has to be followed here.
    const int earned = report.finish[1];
    const int spent = report.finish[2];
    // Both purses are added up before comparing, so it does not matter which of them paid. For
    // example 300 + 50 at the start, 400 earned, 20 bonuses, 500 spent and 30 for digging must
    // leave 240.
    const int expectedMoney =
        report.startLevelMoney + report.startReserveMoney + earned + report.bonuses - spent - report.digCosts;
    if (report.levelMoney + report.reserveMoney != expectedMoney) {
        broken.push_back("money: " + std::to_string(report.levelMoney) + " + reserve " +
                         std::to_string(report.reserveMoney) + " at the end, but the start " +
                         std::to_string(report.startLevelMoney) + " + " +
                         std::to_string(report.startReserveMoney) + " + earned " + std::to_string(earned) +
                         " + bonuses " + std::to_string(report.bonuses) + " - spent " +
                         std::to_string(spent) + " - digging " + std::to_string(report.digCosts) + " make " +
                         std::to_string(expectedMoney));
    }

    // The level's own lives (the finish record's), before the base adds its share.
    const int startLives = report.finish[4];
    // For example 20 lives, 3 from the base, 2 lost as life costs and 6 by events must leave 15.
    const int expectedLives = startLives + report.levelHealth - report.lifeCosts - report.eventDamage;
    if (report.lives != expectedLives) {
        broken.push_back("lives: " + std::to_string(report.lives) + " at the end, but the start " +
                         std::to_string(startLives) + " + the base's " + std::to_string(report.levelHealth) +
                         " - life costs " + std::to_string(report.lifeCosts) + " - event damage " +
                         std::to_string(report.eventDamage) + " make " + std::to_string(expectedLives));
    }

    if (!report.dyingEmptied) {
        broken.push_back("the dying set kept " + std::to_string(report.dyingLeft) + " units and " +
                         std::to_string(report.bulletsLeft) + " bullets " +
                         std::to_string(report.dyingSeconds) + " s after the finish");
    }
    return broken;
}

// Puts each entry on an indented line of its own below the message; an empty list gives an empty
// string.
std::string lines(const std::vector<std::string>& list) {
    return std::accumulate(
        list.begin(), list.end(), std::string(),
        [](const std::string& all, const std::string& line) { return all + "\n  " + line; });
}

} // namespace

// Both tests below run once for each of the 20 parameters, which makes 40 battles.
class Balance : public testing::TestWithParam<Level> {};

TEST_P(Balance, TheReferenceScriptWins) {
    const Level& level = GetParam();
    const std::string path = scriptPath(level);
    // The assertion ends the test here, so a missing script is reported as missing and not as a
    // parse error.
    ASSERT_TRUE(std::filesystem::exists(path)) << "no reference script " << path;
    const Script script = readScriptFile(path);
    // The streamed text is evaluated only when the assertion fails, so errors.front() is not
    // touched for a script that parsed.
    ASSERT_TRUE(script.ok()) << formatError(path, script.errors.front());

    SimOptions options = optionsFor(level);
    options.script = path;
    SimReport report;
    std::string error;
    ASSERT_TRUE(playBattle(options, script, report, error)) << error;

    const int stars = level.mode == GameMode::normal ? 2 : 1;
    EXPECT_TRUE(report.finished && report.won && report.stars >= stars)
        << path << " should win with " << stars << " stars at least: " << summary(report);
    // An EXPECT that failed above does not end the test, so the books of a lost battle are checked
    // as well.
    const std::vector<std::string> broken = brokenBooks(report);
    EXPECT_TRUE(broken.empty()) << path << ":" << lines(broken);
}

TEST_P(Balance, DoingNothingLoses) {
    const Level& level = GetParam();
    SimOptions options = optionsFor(level);
    // Together with the empty Script passed below, this leaves a battle in which nothing is built
    // and the waves come without waiting.
    options.autocall = true;
    SimReport report;
    std::string error;
    ASSERT_TRUE(playBattle(options, Script(), report, error)) << error;

    // A battle that did not finish fails here too: not winning is not enough, it has to end in a
    // loss.
    EXPECT_TRUE(report.finished && !report.won)
        << "building nothing, calling each wave at once, should lose: " << summary(report);
    const std::vector<std::string> broken = brokenBooks(report);
    EXPECT_TRUE(broken.empty()) << lines(broken);
}

// Names the cases like level3_hard. googletest wants unique names of letters, digits and
// underscores, and since each index occurs twice the mode has to be part of the name.
INSTANTIATE_TEST_SUITE_P(Levels, Balance, testing::ValuesIn(allLevels()),
                         [](const testing::TestParamInfo<Level>& info) {
                             return "level" + std::to_string(info.param.index) + "_" +
                                    modeName(info.param.mode);
                         });

} // namespace sw::sim
