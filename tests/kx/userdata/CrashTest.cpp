#include "CrashHarness.h"

namespace sw {
namespace {

using UserDataCrash = test::StoreFixture;

TEST_F(UserDataCrash, StoreSurvivesKillsInTheMiddleOfSaving) {
    test::killWhileSaving(*this, 30, 20240611);
}

} // namespace
} // namespace sw
