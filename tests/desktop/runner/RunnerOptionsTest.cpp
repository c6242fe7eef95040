#include "RunnerOptions.h"

#include <gtest/gtest.h>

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
        {"--window", "800"}, {"--window", "10x10"}, {"--seconds", "0"},        {"--seconds"},
        {"--seed", "-3"},    {"--seed", "x"},       {"--screenshot", "a.png"}, {"--screenshot", "@2"},
        {"--bogus"},
    };
    for (const auto& args : cases) {
        RunnerOptions o;
        std::string error;
        EXPECT_FALSE(parseRunnerOptions(args, o, &error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace sw
