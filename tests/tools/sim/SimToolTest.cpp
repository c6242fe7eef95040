// sw-sim as a whole: its command line and exit codes, battles on the built pack, the same
// battle again in this process and in a child process, and a script's refusals.
#include "sw-sim/SimTool.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "sw-sim/SimBattle.h"
#include "sw-sim/SimReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw::sim {
namespace {

// The path is built on the source directory given at compile time, so the test does not depend on
// the directory it is started from.
const std::string kLevel0Script = std::string(SW_SOURCE_DIR) + "/tests/game/battles/level0.normal.sim";

// The status starts at -1, which none of the tests expects, so a run that never set it could not
// pass for a success.
struct ToolRun {
    int status = -1;
    std::string out;
};

// The report comes back in the string, while complaints go to the log. A test of a refusal
// therefore needs a LogCapture around this call.
ToolRun runTool(const std::vector<std::string>& args) {
    ToolRun run;
    run.status = runSimTool(args, run.out);
    return run;
}

TEST(SimCommandLine, RefusesWhatItCannotRunWithTheToolsExitCodes) {
    const test::TempDir dir;
    const std::string broken = dir.write("broken.sim", "# fine\n0 build place=0 tower=gun\n3 launch\n");
    const std::string script = dir.write("fine.sim", "0 call\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Status 2 is for a command line that cannot be used, 1 for a script, level or pack that
    // cannot be loaded, and 3 for a battle still undecided when its time is up. A resources path
    // that is no directory gives 2, but an existing directory without the pack's files gives 1.
    // The seed 18446744073709551616 is 2 to the power of 64, one more than an unsigned 64-bit
    // number holds.
    const Case cases[] = {
        {{}, 2, "give the level with --level N"},
        {{"--level", "one"}, 2, "--level needs a whole number from 0"},
        {{"--level=-1"}, 2, "--level needs a whole number from 0"},
        {{"--level", "0", "--mode", "easy"}, 2, "--mode is normal or hard"},
        {{"--level", "0", "--dt", "0"}, 2, "--dt needs a number of seconds above 0"},
        {{"--level", "0", "--max-time", "nan"}, 2, "--max-time needs a number of seconds above 0"},
        {{"--level", "0", "--seed", "-3"}, 2, "--seed needs a whole number"},
        {{"--level", "0", "--seed", "18446744073709551616"}, 2, "--seed needs a whole number"},
        {{"--level", "0", "--bogus"}, 2, "bogus"},
        {{"--level", "0", "extra"}, 2, "unexpected argument [extra]"},
        {{"--level", "0", "--resources", dir.path() + "none"}, 2, "is not a directory"},
        {{"--level", "0", "--script", dir.path() + "missing.sim"}, 1, "missing.sim: cannot be read"},
        {{"--level", "0", "--script", broken}, 1, "broken.sim:3: unknown action [launch]"},
        {{"--level", "97"}, 1, "level 97: ini/maps/my_mymap97.xml does not exist"},
        {{"--level", "0", "--resources", dir.path()}, 1, "does not exist under"},
        // Nobody calls the first wave.
        {{"--level", "0", "--max-time", "5"}, 3, nullptr},
        {{"--level", "0", "--script", script, "--max-time", "2"}, 3, nullptr},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) {
            line += arg + " ";
        }
        SCOPED_TRACE(line);
        // The capture is made anew for each case, so a message logged by an earlier case cannot
        // satisfy this one.
        test::LogCapture log;
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.status, c.status);
        // The cases without a message are the unfinished battles, which are judged by their report
        // below.
        if (c.message) {
            EXPECT_TRUE(log.contains(c.message)) << (log.lines().empty() ? "" : log.lines().back());
        }
        // An unfinished battle still writes its report, unlike a failure to start, and the report
        // says how it ended.
        if (c.status == 3) {
            EXPECT_NE(run.out.find("result unfinished"), std::string::npos) << run.out;
        }
    }
}

TEST(SimCommandLine, HelpIsNoError) {
    // Help is printed to the output, not to the log, and needs no --level, although a run without
    // arguments is refused for lacking one.
    const ToolRun run = runTool({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--autocall"), std::string::npos);
    EXPECT_NE(run.out.find("Exit status"), std::string::npos);
    EXPECT_NE(run.out.find("hero x=<x> y=<y>"), std::string::npos);
    EXPECT_NE(run.out.find("item name=<item> x=<x> y=<y>"), std::string::npos);
    EXPECT_NE(run.out.find("bonusitem_icebomb"), std::string::npos);
}

// Nobody builds, every wave is called when announced: the creeps walk through and the
// battle is lost, its dying gone.
TEST(SimBattleRun, AnEmptyScriptWithAutocallLosesLevel0) {
    SimOptions options;
    options.level = 0;
    options.autocall = true;
    SimReport report;
    std::string error;
    test::LogCapture log;
    ASSERT_TRUE(playBattle(options, Script(), report, error)) << error;
    EXPECT_TRUE(report.finished);
    EXPECT_FALSE(report.won);
    EXPECT_EQ(report.lives, 0);
    EXPECT_EQ(report.stars, 0);
    EXPECT_EQ(report.finish[3], 0) << "lives left";
    EXPECT_EQ(report.finish[4], report.startLives);
    EXPECT_TRUE(report.dyingEmptied);
    // The hash is a 64-bit number written in hexadecimal, so it has 16 digits with leading zeros
    // kept.
    EXPECT_EQ(report.hash.size(), 16u);
    ASSERT_FALSE(report.waves.empty());
    int created = 0;
    int gone = 0;
    for (const WaveRecord& wave : report.waves) {
        // A negative time marks a wave that had not been announced when the battle was lost. It
        // has no caller and no times to compare.
        if (wave.announcedAt < 0) {
            continue;
        }
        EXPECT_EQ(wave.calledBy, "autocall");
        EXPECT_EQ(wave.calledAt, wave.announcedAt) << "called in the frame it was announced";
        EXPECT_GT(wave.startedAt, wave.calledAt);
        EXPECT_EQ(wave.killed, 0) << "no tower";
        // Creeps the wave sent out and creeps spawned later both count as created, and each must
        // end as killed, arrived or still alive. As nobody is killed here, gone is the number that
        // arrived.
        created += wave.emitted + wave.spawned;
        gone += wave.killed + wave.arrived;
    }
    EXPECT_EQ(created, gone + report.creepsAlive);
    EXPECT_EQ(report.levelMoney, report.startLevelMoney) << "nothing earned, nothing spent";
    EXPECT_FALSE(log.contains("E/content")) << "the pack plays without a content error";
}

// The golden battles' way of running: twice in this process (the tool resets the game
// around each battle, outside any frame) and once as a program; the reports match byte for
// byte.
TEST(SimBattleRun, TheSameCommandGivesTheSameReportHereAndInAChildProcess) {
    const std::vector<std::string> args = {"--level",  "0",           "--seed", "7",
                                           "--script", kLevel0Script, "--json"};
    // Both runs share one process, so anything the first battle left behind would show up as a
    // difference in the second.
    const ToolRun first = runTool(args);
    const ToolRun second = runTool(args);
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(first.out, second.out);
    // Two identical reports could also be two identical failures, so the outcome is checked as
    // well.
    EXPECT_NE(first.out.find("\"result\":\"win\""), std::string::npos) << first.out;

    std::string command = SW_TOOL_PROGRAM;
    for (const std::string& arg : args) {
        // The arguments are joined without quotes for the shell, so none of them, the script's
        // path included, may contain a space.
        command += " " + arg;
    }
    // The braces make the redirection cover the whole command, and the shell needs the space and
    // the semicolon inside them. Dropping the error stream keeps log lines out of the text that is
    // compared.
    const test::RunResult child = test::run("{ " + command + " 2>/dev/null; }");
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.output, first.out);

    // Another seed is another battle: the creeps' lanes are drawn.
    std::vector<std::string> other = args;
    // Index 3 is the value after --seed, so the order of the list above matters.
    other[3] = "8";
    EXPECT_NE(runTool(other).out, first.out);
}

// Each refused action is reported with its reason, and the battle goes on to its end.
TEST(SimBattleRun, RefusedActionsAreReportedAndTheBattleGoesOn) {
    const Script script = readScript("0 build place=99 tower=gun\n"
                                     "0 build place=0 tower=mortar\n"
                                     "0 build place=0 tower=gun\n"
                                     "0 build place=0 tower=frost\n"
                                     "0 upgrade place=1\n"
                                     "0 sell place=0\n"
                                     "0 dig place=1\n"
                                     "0 dig place=0\n"
                                     "0 call\n"
                                     "0 hero x=1 y=2\n"
                                     "0 item name=bonusitem_lighting x=683 y=-300\n"
                                     "0 build place=1 tower=gun\n"
                                     "0 build place=2 tower=gun\n"
                                     "0 build place=3 tower=gun\n"
                                     "w1 call\n"
                                     "w1 call\n"
                                     "w9 call\n");
    ASSERT_TRUE(script.ok());
    SimOptions options;
    options.level = 0;
    // With autocall off, a wave starts early only through the script, so the second "w1 call"
    // finds nothing left to call.
    options.autocall = false;
    options.trace = true;
    options.maxTime = 60;
    SimReport report;
    std::string error;
    ASSERT_TRUE(playBattle(options, script, report, error)) << error;
    const std::vector<std::string> expected = {
        "refused: no such place",
        "refused: locked tower",
        "built gun level 1 for 70",
        "refused: occupied place",
        "refused: no tower",
        "refused: no sale on the first level",
        "refused: not inactive",
        "refused: not inactive",
        "refused: no wave announced",
        "refused: no hero on this level",
        "refused: off route ((683.000, -300.000) is farther than 70 from every route)",
        "built gun level 1 for 70",
        "built gun level 1 for 70",
        "refused: not affordable (price 70, money 40)",
        "called wave 1, bonus 0",
        "refused: no wave announced",
    };
    // The extra record is the "w9 call". Its time never comes, but it is still listed, as not
    // done, so it has no result to compare.
    ASSERT_EQ(report.actions.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(report.actions[i].text);
        EXPECT_TRUE(report.actions[i].done);
        EXPECT_EQ(report.actions[i].result, expected[i]);
        // The script has no blank or comment lines, so the action at index i stands on line i + 1.
        EXPECT_EQ(report.actions[i].line, int(i) + 1);
    }
    EXPECT_FALSE(report.actions.back().done) << "level 0 has no ninth wave";
    ASSERT_FALSE(report.waves.empty());
    EXPECT_EQ(report.actions[14].at, report.waves[0].announcedAt) << "w1: the frame after the announcement";
    EXPECT_EQ(report.waves[0].calledBy, "script");
    // Only wave 1 was called: the rest wait, and the battle runs to --max-time.
    EXPECT_FALSE(report.finished);
    // Three guns at 70 make 210, so the refused builds have cost nothing.
    EXPECT_EQ(report.finish[2], 210) << "three guns";
    bool traced = false;
    for (const std::string& line : report.trace) {
        // The trace line is searched for a part, since it has other text around the action and its
        // result.
        traced = traced ||
                 line.find("line 6: sell place=0: refused: no sale on the first level") != std::string::npos;
    }
    EXPECT_TRUE(traced);
    // The written report must carry the reason too, with the action's line, its text and the time
    // it was tried.
    EXPECT_NE(
        formatText(report).find("action line 2 build place=0 tower=mortar: at 0.000: refused: locked tower"),
        std::string::npos);
}

} // namespace
} // namespace sw::sim
