#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace sw {
namespace {

const std::string kProgram = std::string(SW_BINARY_DIR) + "/desktop/stonewatch";

struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult run(const std::string& command) {
    RunResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        result.output += buffer;
    }
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Pixels of a screenshot, RGBA rows top to bottom.
class Shot {
public:
    explicit Shot(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (loaded) {
            _surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Shot() { SDL_FreeSurface(_surface); }
    bool ok() const { return _surface != nullptr; }
    int width() const { return _surface->w; }
    int height() const { return _surface->h; }
    SDL_Color at(int x, int y) const {
        const auto* p = static_cast<const uint8_t*>(_surface->pixels) + y * _surface->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Sum of absolute channel differences over a box (window pixels, y down).
    long difference(const Shot& other, int x0, int y0, int w, int h) const {
        long sum = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                SDL_Color a = at(x, y), b = other.at(x, y);
                sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            }
        }
        return sum;
    }

private:
    SDL_Surface* _surface = nullptr;
};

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
    SDL_Color sky = a.at(20, 20);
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
