#include "ProgressFixture.h"

#include "game/LevelParams.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace sw::test {
namespace {

// Each start is a child process that ends with _exit: no destructor, no save but the ones the
// code made itself. The parent then reads the files as the next start would.
class RestartTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        writeProgressContent();
    }

    // Runs `start` in a child on a fresh store module, then ends it at once.
    static void inChild(const std::function<void()>& start) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            singlton::dropAll();
            __userdata::reset();
            start();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }
};

TEST_F(RestartTest, SavedCurrenciesAreReadBackByTheNextProcess) {
    inChild([] {
        ScoreCounter::shared().addMoney(currency::kCrystals, 5, true);
        ScoreCounter::shared().addMoney(currency::kFuel, 3, true);
        ScoreCounter::shared().addMoney(currency::kLives, 20, false);
    });
    inChild([] { ScoreCounter::shared().addMoney(currency::kCrystals, 7, true); });
    restart();
    EXPECT_EQ(ScoreCounter::shared().getMoney(currency::kCrystals), 12);
    EXPECT_EQ(ScoreCounter::shared().getMoney(currency::kFuel), 3);
    EXPECT_EQ(ScoreCounter::shared().getMoney(currency::kLives), 0) << "never saved";
}

TEST_F(RestartTest, TheStartingCrystalsAreGivenOnceEvenWhenTheProcessEndsRightAfter) {
    for (int start = 0; start < 3; ++start) {
        inChild([] { LevelParams::shared(); });
    }
    restart();
    EXPECT_EQ(ScoreCounter::shared().getMoney(currency::kCrystals), 200);
    EXPECT_EQ(UserData::shared().get<int>(kUser_RealGoldAwarded, 0), 1);
}

TEST_F(RestartTest, StarsCountedJustBeforeTheProcessEndsAreNotCountedAgain) {
    inChild([] { LevelParams::shared().onLevelFinished(0, 3); });
    inChild([] { LevelParams::shared().onLevelFinished(0, 3); });
    restart();
    EXPECT_EQ(ScoreCounter::shared().getMoney(currency::kStars), 3);
}

} // namespace
} // namespace sw::test
