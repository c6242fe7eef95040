// The tutorial hook the battle model sends its events through.
#include "game/TutorialEvents.h"
#include "GameReset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw {
namespace {

class TutorialEventsTest : public ::testing::Test {
protected:
    // The handler is static and outlives a test, while the handlers set here capture the test's
    // locals by reference. Removing it keeps a later dispatch from reaching variables that are
    // gone.
    void TearDown() override { TutorialEvents::setHandler({}); }
};

TEST_F(TutorialEventsTest, WithoutAHandlerAnEventIsDroppedUnhandled) {
    EXPECT_FALSE(TutorialEvents::dispatch("level_upgradetower"));
}

TEST_F(TutorialEventsTest, TheHandlerSeesEachEventAndItsAnswerComesBack) {
    std::vector<std::string> seen;
    TutorialEvents::setHandler([&seen](const std::string& event) {
        seen.push_back(event);
        return event == "level_haventgear_build";
    });
    EXPECT_FALSE(TutorialEvents::dispatch("level_upgradetower"));
    EXPECT_TRUE(TutorialEvents::dispatch("level_haventgear_build"));
    // Both events are recorded, including the one answered with false: the answer goes back to the
    // sender and does not decide what the handler hears.
    EXPECT_EQ(seen, (std::vector<std::string>{"level_upgradetower", "level_haventgear_build"}));

    TutorialEvents::setHandler({});
    EXPECT_FALSE(TutorialEvents::dispatch("level_haventgear_build"));
    EXPECT_EQ(seen.size(), 2u) << "a removed handler hears nothing";
}

TEST_F(TutorialEventsTest, AHandlerMayReplaceItselfWhileItRuns) {
    int firstCalls = 0;
    int secondCalls = 0;
    TutorialEvents::setHandler([&](const std::string&) {
        ++firstCalls;
        // The new handler takes over from the next dispatch. The running one must still be able to
        // return its own answer, so the first dispatch gives false, the second true, and each
        // counter ends at 1.
        TutorialEvents::setHandler([&](const std::string&) {
            ++secondCalls;
            return true;
        });
        return false;
    });
    EXPECT_FALSE(TutorialEvents::dispatch("level_start"));
    EXPECT_TRUE(TutorialEvents::dispatch("level_start"));
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);
}

TEST_F(TutorialEventsTest, TheGamesResetRemovesTheHandler) {
    int calls = 0;
    // This handler would answer true to any call, so the false after the reset can only mean that
    // it was not asked.
    TutorialEvents::setHandler([&calls](const std::string&) { return ++calls > 0; });
    resetGame();
    EXPECT_FALSE(TutorialEvents::dispatch("level_upgradetower"));
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace sw
