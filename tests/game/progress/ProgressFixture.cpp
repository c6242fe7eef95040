#include "ProgressFixture.h"

#include "GameReset.h"
#include "Singlton.h"
#include "UserData.h"
#include "loadxml/Crypto.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"

#include <pugixml.hpp>

namespace sw::test {

void ProgressTest::SetUp() {
    EngineTest::SetUp();
    FileUtils::instance().setResourceRoot(_root.path());
    FileUtils::instance().setWritablePath(_writable.path());
    setDeviceLanguageOverride("en");
}

void ProgressTest::resetProcess() {
    resetGame();
}

void ProgressTest::restart() {
    singlton::dropAll();
    __userdata::reset();
}

std::string ProgressTest::primary() const {
    return _writable.path() + kUserDataFile;
}

std::map<std::string, std::string> ProgressTest::saved() const {
    std::map<std::string, std::string> entries;
    const auto document = loadDoc(primary(), kUserDataDocument);
    for (pugi::xml_node entry : document->child("root").children()) {
        entries[entry.name()] = entry.attribute("value").value();
    }
    return entries;
}

int ProgressTest::errors(const std::string& fragment) const {
    int count = 0;
    for (const std::string& line : _log.lines()) {
        count += line.rfind("E/", 0) == 0 && line.find(fragment) != std::string::npos;
    }
    return count;
}

} // namespace sw::test
