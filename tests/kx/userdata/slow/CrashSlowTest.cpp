#include "kx/userdata/CrashHarness.h"

namespace sw {
namespace {

using UserDataCrash = test::StoreFixture;

TEST_F(UserDataCrash, StoreSurvivesTwoHundredFiftyKillsInTheMiddleOfSaving) {
    test::killWhileSaving(*this, 250, 7);
}

} // namespace
} // namespace sw
