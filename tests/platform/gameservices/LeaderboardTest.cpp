// The leaderboard's desktop stand-in: every submit is logged and the best score of each board
// is kept for the process, whether or not the player signed in.
#include "GameServices.h"
#include "PlatformReset.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sw {
namespace {

class Leaderboard : public ::testing::Test {
protected:
    // The scores and the sign-in state belong to the process, so they are reset on both sides: a
    // test neither inherits them nor leaves them to another suite.
    void SetUp() override { resetPlatform(); }
    void TearDown() override { resetPlatform(); }
};

TEST_F(Leaderboard, EverySubmitIsLoggedWithItsBoardAndScore) {
    struct Case {
        const char* board;
        // 64 bits wide, since the 9000000000 below does not fit in 32.
        std::int64_t score;
        bool signedIn;
        const char* line;
    };
    const Case cases[] = {
        {"", 1234, true, "leaderboard []: score 1234 submitted locally"},
        {"", 0, false, "leaderboard []: score 0 submitted locally (not signed in)"},
        {"weekly", 9000000000, true, "leaderboard [weekly]: score 9000000000 submitted locally"},
        {"weekly", -7, false, "leaderboard [weekly]: score -7 submitted locally (not signed in)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Signing in or out comes before the capture starts, so a line it may log is not counted
        // among those of the submit.
        c.signedIn ? GameServices::signIn() : GameServices::signOut();
        test::LogCapture log;
        GameServices::submitScore(c.board, c.score);
        // An ASSERT, because the next checks read lines()[0] and the test must stop if there is
        // none.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.line), std::string::npos) << log.lines()[0];
        // The signed-in text is also the beginning of the other one, so the search above would
        // accept "score 1234 submitted locally (not signed in)" for a signed-in player. This check
        // tells the two apart.
        EXPECT_EQ(log.lines()[0].find("(not signed in)") != std::string::npos, !c.signedIn);
    }
}

TEST_F(Leaderboard, EachBoardKeepsItsBestScoreUntilTheReset) {
    // No score yet is nullopt rather than 0, which is a score that can be submitted.
    EXPECT_EQ(GameServices::bestScore(""), std::nullopt);
    // Each pair is a submitted score and the best expected after it: 90 after 150 leaves 150, 420
    // raises it, and -1 changes nothing.
    const std::vector<std::pair<std::int64_t, std::int64_t>> submitsAndBest = {
        {150, 150}, {90, 150}, {150, 150}, {420, 420}, {-1, 420}};
    for (const auto& [score, best] : submitsAndBest) {
        GameServices::submitScore("", score);
        EXPECT_EQ(GameServices::bestScore(""), best) << "after submitting " << score;
    }
    EXPECT_EQ(GameServices::bestScore("other"), std::nullopt) << "boards are apart";
    GameServices::submitScore("other", -5);
    EXPECT_EQ(GameServices::bestScore("other"), -5) << "a first score is the best, however low";
    EXPECT_EQ(GameServices::bestScore(""), 420);

    GameServices::reset();
    EXPECT_EQ(GameServices::bestScore(""), std::nullopt);
    EXPECT_EQ(GameServices::bestScore("other"), std::nullopt);
}

} // namespace
} // namespace sw
