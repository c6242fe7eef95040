/*
 * Runs the kill harness: thirty kills, half at start-up, one fixed seed.
 */
#include "CrashHarness.h"

namespace sw {
namespace {

using UserDataCrash = test::StoreFixture;

TEST_F(UserDataCrash, StoreSurvivesKillsDuringStartUpAndSaves) {
    test::killAtRandomMoments(*this, 30, 20240611);
}

} // namespace
} // namespace sw
