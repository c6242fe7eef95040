/*
 * Gives each catalogue test its own resource root, writable directory and user store, with the
 * language fixed to English. Teardown releases the store before the engine goes down.
 */
#include "CatalogueFixture.h"

#include "loadxml/xmlLoader.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"

namespace sw::test {

void CatalogueTest::SetUp() {
    EngineTest::SetUp();
    FileUtils::instance().setResourceRoot(_root.path());
    FileUtils::instance().setWritablePath(_writable.path());
    __userdata::reset();
    setDeviceLanguageOverride("en");
    xmlLoader::macros::clear();
    _store = std::make_unique<kxUserData>();
}

void CatalogueTest::TearDown() {
    _store.reset();
    setDeviceLanguageOverride("");
    EngineTest::TearDown();
    __userdata::reset();
}

int CatalogueTest::contentErrors(const std::string& fragment) const {
    int count = 0;
    for (const std::string& line : _log.lines()) {
        // rfind at position 0 matches the prefix and nothing later in the line; an empty fragment
        // then counts every content error.
        if (line.rfind("E/content: ", 0) == 0 && line.find(fragment) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

} // namespace sw::test
