/*
 * Adds the built pack, a writable directory and a user store to the engine fixture. The store is
 * created once the paths and language are set, and destroyed before the engine is reset.
 */
#include "support/PackTest.h"

#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"

namespace sw::test {

std::string builtPack() {
    return std::string(SW_BINARY_DIR) + "/content/";
}

void PackTest::SetUp() {
    EngineTest::SetUp();
    FileUtils::instance().setResourceRoot(builtPack());
    FileUtils::instance().setWritablePath(_writable.path());
    setDeviceLanguageOverride("en");
    __userdata::reset();
    _store = std::make_unique<kxUserData>();
}

void PackTest::TearDown() {
    _store.reset();
    setDeviceLanguageOverride("");
    EngineTest::TearDown();
    __userdata::reset();
}

} // namespace sw::test
