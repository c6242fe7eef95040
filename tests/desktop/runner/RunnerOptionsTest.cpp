#include "RunnerOptions.h"
#include "Runner.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace sw {
namespace {

TEST(RunnerOptions, ParsesEveryFlag) {
    RunnerOptions o;
    std::string error;
    ASSERT_TRUE(
        parseRunnerOptions({"--resources", "r", "--writable", "w", "--window", "800x600", "--fullscreen",
                            "--headless", "--seconds", "2.5", "--seed", "7", "--screenshot", "a@b.png@1.5",
                            "--screenshot", "c.png@0", "--script", "s.txt", "--showcase"},
                           o, &error))
        << error;
    EXPECT_EQ(o.resources, "r");
    EXPECT_EQ(o.writable, "w");
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_TRUE(o.fullscreen && o.headless && o.showcase);
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.seed, 7u);
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].file, "a@b.png");
    EXPECT_EQ(o.screenshots[0].time, 1.5);
    EXPECT_EQ(o.script, "s.txt");
}

TEST(RunnerOptions, RejectsBadValues) {
    const std::vector<std::vector<std::string>> cases = {
        {"--window", "800"},
        {"--window", "10x10"},
        {"--seconds", "0"},
        {"--seconds"},
        {"--seed", "-3"},
        {"--seed", "x"},
        {"--screenshot", "a.png"},
        {"--screenshot", "@2"},
        {"--bogus"},
        // A seed is digits only and fits 64 bits; nothing is wrapped, clamped or cut short.
        {"--seed", "18446744073709551616"},
        {"--seed", "99999999999999999999999"},
        {"--seed", "+5"},
        {"--seed", " 5"},
        {"--seed", "5 "},
        {"--seed", ""},
        {"--seed", "0x10"},
        {"--seed", "1e3"},
        {"--seed"},
        // No run lasts forever or reaches a time that is not a number.
        {"--seconds", "inf"},
        {"--seconds", "nan"},
        {"--screenshot", "a.png@inf"},
        {"--screenshot", "a.png@nan"},
    };
    for (const auto& args : cases) {
        RunnerOptions o;
        std::string error;
        EXPECT_FALSE(parseRunnerOptions(args, o, &error))
            << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(o.seed.has_value());
    }
}

TEST(RunnerOptions, EverySeedUpTo64BitsIsKeptWhole) {
    for (const uint64_t seed : {uint64_t(0), uint64_t(4294967296), std::numeric_limits<uint64_t>::max()}) {
        RunnerOptions o;
        std::string error;
        ASSERT_TRUE(parseRunnerOptions({"--seed", std::to_string(seed)}, o, &error)) << error;
        EXPECT_EQ(o.seed, seed);
    }
}

// The program sits in build/<preset>/desktop/ beside build/<preset>/content/, or installed in
// <prefix>/bin/ with the pack in <prefix>/share/stonewatch/.
TEST(Runner, DefaultResourceRootFollowsTheProgramsLayout) {
    const struct {
        std::vector<std::string> directories;
        std::string program;
        std::string expected;
    } cases[] = {
        {{"build/desktop", "build/content"}, "build/desktop", "build/content/"},
        {{"usr/bin", "usr/share/stonewatch"}, "usr/bin", "usr/share/stonewatch/"},
        {{"usr/bin", "usr/share/stonewatch"}, "usr/bin/", "usr/share/stonewatch/"},
        // A build tree's pack wins over an installed one beside it.
        {{"both/desktop", "both/content", "both/share/stonewatch"}, "both/desktop", "both/content/"},
        // Nothing there: the place the layout would have, for the refusal to name.
        {{"bare/bin"}, "bare/bin", "bare/share/stonewatch/"},
        {{"tree/desktop"}, "tree/desktop", "tree/content/"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        for (const std::string& d : c.directories) {
            std::filesystem::create_directories(dir.path() + d);
        }
        EXPECT_EQ(Runner::defaultResourceRoot(dir.path() + c.program), dir.path() + c.expected) << c.program;
    }
}

} // namespace
} // namespace sw
