#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
