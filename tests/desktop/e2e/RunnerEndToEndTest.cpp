#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace sw {
namespace {

using test::run;
using test::RunResult;
using Shot = test::Screenshot;

const std::string kProgram = test::programPath();

// The showcase's first button sits at design (180, 260); its status label at about
// (382, 200). A 1366×768 frame maps design points 1:1 with y flipped.
const char* kTapScript = "1.0 tap 180 260\n";

void expectTapChangedStatus(const std::string& before, const std::string& after) {
    Shot a(before), b(after);
    ASSERT_TRUE(a.ok()) << before;
    ASSERT_TRUE(b.ok()) << after;
    ASSERT_EQ(a.width(), 1366);
    ASSERT_EQ(a.height(), 768);
    // The title is drawn (light text over the dark sky).
    Shot::Pixel sky = a.at(20, 20);
    EXPECT_LT(sky.r + sky.g + sky.b, 300);
    // The status label changed its text after the tap; the title did not move.
    EXPECT_GT(a.difference(b, 282, 555, 200, 26), 2000);
    EXPECT_EQ(a.difference(b, 300, 45, 760, 40), 0);
}

TEST(RunnerEndToEnd, HeadlessScriptedTapChangesTheScreenAndExitsCleanly) {
    test::TempDir dir;
    std::string script = dir.write("tap.txt", kTapScript);
    RunResult r =
        run(kProgram + " --headless --showcase --writable " + dir.path() + " --script " + script +
            " --screenshot " + dir.path() + "before.png@0.5 --screenshot " + dir.path() + "after.png@1.5");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    expectTapChangedStatus(dir.path() + "before.png", dir.path() + "after.png");
}

TEST(RunnerEndToEnd, RealWindowUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    test::TempDir dir;
    std::string script = dir.write("tap.txt", kTapScript);
    // The dummy driver the suites pin elsewhere would hide the X server. The X, GL and D-Bus
    // client libraries keep allocations until exit, so the sanitizer's leak check (when the
    // suite runs under it) is off for this child only; the headless runs keep it.
    RunResult r =
        run("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" "
            "xvfb-run -a -s '-screen 0 1366x768x24' " +
            kProgram + " --showcase --writable " + dir.path() + " --script " + script + " --screenshot " +
            dir.path() + "before.png@0.5 --screenshot " + dir.path() + "after.png@1.5 --seconds 2");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("running headless"), std::string::npos) << r.output;
    expectTapChangedStatus(dir.path() + "before.png", dir.path() + "after.png");
}

TEST(RunnerEndToEnd, WithoutDisplayItSaysSoAndLeavesScreenshots) {
    test::TempDir dir;
    RunResult r =
        run("env -u DISPLAY -u WAYLAND_DISPLAY " + kProgram + " --showcase --writable " + dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("no display found"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "screenshot-1s.png"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "screenshot-8s.png"));
}

TEST(RunnerEndToEnd, BackgroundFreezesTheGameUntilItComesBack) {
    test::TempDir dir;
    std::string script = dir.write("away.txt", "1 background\n3 foreground\n");
    const std::string shot = " --screenshot " + dir.path();
    RunResult r =
        run(kProgram + " --headless --resources " + SW_BINARY_DIR + "/content --writable " + dir.path() +
            " --script " + script + shot + "a.png@1.5" + shot + "b.png@2.5" + shot + "c.png@4");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Shot a(dir.path() + "a.png"), b(dir.path() + "b.png"), c(dir.path() + "c.png");
    ASSERT_TRUE(a.ok() && b.ok() && c.ok());
    // The title's loading bar stands still while away and moves on after the return.
    EXPECT_EQ(a.difference(b, 0, 0, a.width(), a.height()), 0);
    EXPECT_GT(b.difference(c, 0, 0, b.width(), b.height()), 0);
}

TEST(RunnerEndToEnd, RelativeDirectoriesAreTakenFromTheWorkingDirectory) {
    test::TempDir dir;
    const std::string content =
        std::filesystem::relative(std::string(SW_BINARY_DIR) + "/content", dir.path()).string();
    RunResult r = run("cd " + dir.path() + " && " + kProgram + " --headless --resources " + content +
                      " --writable saves --screenshot shot.png@0.5 --seconds 1");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("does not exist"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("not found"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "shot.png"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "saves"));
}

TEST(RunnerEndToEnd, BadScriptLineStopsWithItsLineNumber) {
    test::TempDir dir;
    std::string script = dir.write("bad.txt", "1 tap 10 10\n2 poke 1 2\n");
    RunResult r = run(kProgram + " --headless --showcase --writable " + dir.path() + " --script " + script);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;
}

// Each refusal: one line naming what is wrong, and the exit code; nothing of the run happens
// (no screenshot) when the program refuses before it starts.
TEST(RunnerEndToEnd, WhatCannotWorkIsRefusedWithAMessageAndExitCode) {
    test::TempDir dir;
    dir.write("empty/readme.txt", "no content here\n");
    dir.write("scripts/a.txt", "1 tap 1 1\n");
    const std::string content = std::string(SW_BINARY_DIR) + "/content";
    const std::string shot = " --screenshot " + dir.path() + "shot.png@0.1";
    const struct {
        std::string flags;
        int exitCode;
        std::string message;
        bool shotWritten;
    } cases[] = {
        {"--resources " + dir.path() + "nowhere", 1, "resource root " + dir.path() + "nowhere does not exist",
         false},
        {"--resources " + dir.path() + "empty/readme.txt", 1,
         "resource root " + dir.path() + "empty/readme.txt is not a directory", false},
        {"--resources " + dir.path() + "empty", 1,
         "resource root " + dir.path() +
             "empty has no title description (ini/titlescene/my_mylayer_short.xml)",
         false},
        {"--seed 18446744073709551616", 2, "--seed needs a whole number from 0 to 18446744073709551615",
         false},
        {"--seed 12x", 2, "--seed needs a whole number from 0 to 18446744073709551615, not \"12x\"", false},
        {"--seed -1", 2, "--seed needs a whole number from 0 to 18446744073709551615, not \"-1\"", false},
        {"--scene nowhere", 2, "no scene is named \"nowhere\"; the scenes are game0, demo, inventory, map",
         false},
        {"--script " + dir.path() + "scripts", 2, "script " + dir.path() + "scripts: is a directory", false},
        {"--script " + dir.path() + "scripts/a.txt --seconds 0.2 --screenshot " + dir.path() +
             "missing/x.png@0.02",
         1, "1 requested screenshot was not written: " + dir.path() + "missing/x.png", true},
        {"--seconds 0.05", 1,
         "screenshot " + dir.path() + "shot.png at 0.10 s was not taken: the run ended at", false},
        // The largest seed is a seed, not a refusal.
        {"--seed 18446744073709551615 --seconds 0.2", 0, "screenshot " + dir.path() + "shot.png at 0.1",
         true},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir.path() + "shot.png");
        RunResult r = run(kProgram + " --headless --writable " + dir.path() + "saves " + c.flags + shot);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.flags << "\n" << r.output;
        EXPECT_NE(r.output.find("stonewatch: " + c.message), std::string::npos) << c.flags << "\n"
                                                                                << r.output;
        EXPECT_EQ(std::filesystem::exists(dir.path() + "shot.png"), c.shotWritten) << c.flags;
    }
}

// Without a display the run picks its own screenshots (at 1, 4 and 8 s); it fails only when
// none was written. --seconds keeps the runs short: a shot whose time is not reached is not
// written either.
TEST(RunnerEndToEnd, WithoutDisplayTheExitCodeSaysWhetherAnyScreenshotWasWritten) {
    const struct {
        const char* seconds;
        int exitCode;
    } cases[] = {
        {"1.5", 1},
        {"4.5", 0},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        // A directory where the picture should go cannot be written over, even by root.
        std::filesystem::create_directories(dir.path() + "screenshot-1s.png");
        RunResult r = run("env -u DISPLAY -u WAYLAND_DISPLAY " + kProgram + " --showcase --writable " +
                          dir.path() + " --seconds " + c.seconds);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.seconds << "\n" << r.output;
        EXPECT_NE(r.output.find("could not write screenshot " + dir.path() + "screenshot-1s.png"),
                  std::string::npos)
            << r.output;
        EXPECT_EQ(r.output.find("none of the screenshots could be written into " + dir.path()) !=
                      std::string::npos,
                  c.exitCode == 1)
            << r.output;
        EXPECT_EQ(std::filesystem::exists(dir.path() + "screenshot-4s.png"), c.exitCode == 0);
    }
}

// A launcher starts the program by name through PATH from anywhere, maybe through a link;
// the content is found from where the program really is.
TEST(RunnerEndToEnd, ContentIsFoundFromTheProgramNotFromHowItWasStarted) {
    test::TempDir dir;
    namespace fs = std::filesystem;
    // A link to the build's program finds the build's content.
    fs::create_directories(dir.path() + "links");
    fs::create_symlink(kProgram, dir.path() + "links/stonewatch");
    // A copy in an installed layout finds the content installed beside it.
    fs::create_directories(dir.path() + "prefix/bin");
    fs::create_directories(dir.path() + "prefix/share");
    fs::copy_file(kProgram, dir.path() + "prefix/bin/stonewatch");
    fs::create_directory_symlink(std::string(SW_BINARY_DIR) + "/content",
                                 dir.path() + "prefix/share/stonewatch");
    fs::create_directories(dir.path() + "elsewhere");
    for (const char* bin : {"links", "prefix/bin"}) {
        RunResult r = run("cd " + dir.path() + "elsewhere && env PATH=" + dir.path() + bin +
                          ":/usr/bin:/bin stonewatch --headless --writable " + dir.path() +
                          "saves --screenshot " + dir.path() + "title.png@2.4");
        ASSERT_EQ(r.exitCode, 0) << bin << "\n" << r.output;
        EXPECT_EQ(r.output.find("not found"), std::string::npos) << bin << "\n" << r.output;
        Shot title(dir.path() + "title.png");
        ASSERT_TRUE(title.ok()) << bin;
        // The title's loading bar is orange; a black screen has none.
        int orange = 0;
        for (int x = 0; x < title.width(); ++x) {
            const Shot::Pixel c = title.at(x, title.height() - 96);
            orange += c.r > 200 && c.g > 90 && c.g < 200 && c.b < 90;
        }
        EXPECT_GT(orange, 100) << bin;
        fs::remove(dir.path() + "title.png");
    }
}

TEST(RunnerEndToEnd, HelpListsEveryFlag) {
    RunResult r = run(kProgram + " --help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* flag : {"--resources", "--writable", "--window", "--fullscreen", "--headless",
                             "--seconds", "--seed", "--screenshot", "--script", "--showcase"}) {
        EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
    }
}

} // namespace
} // namespace sw
