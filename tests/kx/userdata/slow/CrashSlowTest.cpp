/*
 * Hands the store fixture to the shared crash harness for 250 kills.
 */
#include "kx/userdata/CrashHarness.h"

namespace sw {
namespace {

using UserDataCrash = test::StoreFixture;

TEST_F(UserDataCrash, StoreSurvivesTwoHundredFiftyKillsDuringStartUpAndSaves) {
    test::killAtRandomMoments(*this, 250, 7);
}

} // namespace
} // namespace sw
