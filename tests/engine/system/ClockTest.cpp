/*
 * Checks the wall clock while it follows the system clock, stands at a fixed value, or runs on
 * from a given start, and that a reset returns it to the system clock.
 */
#include "system/Clock.h"
#include "core/Reset.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace sw {
namespace {

int64_t systemSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

class WallClockTest : public ::testing::Test {
protected:
    void TearDown() override { resetWallClock(); }
};

TEST_F(WallClockTest, DefaultsToTheSystemClock) {
    // System readings on both sides bracket the value, so a second that ticks over in between does
    // no harm.
    const int64_t before = systemSeconds();
    const int64_t read = wallSeconds();
    EXPECT_GE(read, before);
    EXPECT_LE(read, systemSeconds());
}

TEST_F(WallClockTest, FixedValueStaysAndCanBeMovedEitherWay) {
    setWallClockFixed(1'000'000);
    EXPECT_EQ(wallSeconds(), 1'000'000);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(wallSeconds(), 1'000'000);
    setWallClockFixed(999'000);
    EXPECT_EQ(wallSeconds(), 999'000);
}

TEST_F(WallClockTest, StartValueAdvancesWithRealTimeInWholeSeconds) {
    setWallClockStart(5'000);
    EXPECT_EQ(wallSeconds(), 5'000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const int64_t later = wallSeconds();
    // After 1.1 seconds the value must have moved from 5000 to at least 5001; 5002 leaves room for
    // a late wake-up.
    EXPECT_GE(later, 5'001);
    EXPECT_LE(later, 5'002);
}

TEST_F(WallClockTest, EngineResetRestoresTheSystemClock) {
    setWallClockFixed(42);
    resetEngine();
    EXPECT_GE(wallSeconds(), systemSeconds() - 1);
}

} // namespace
} // namespace sw
