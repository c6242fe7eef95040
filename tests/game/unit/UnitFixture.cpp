#include "UnitFixture.h"

#include "GameReset.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"

#include <algorithm>

namespace sw::test {

int MarkingUnit::count(const std::string& mark) const {
    return int(std::count(marks.begin(), marks.end(), mark));
}

Unit* RecordingHost::getUnitByName(const std::string& name) {
    calls.push_back("getUnitByName " + name);
    for (Unit* unit : units) {
        if (unit->getName() == name) {
            return unit;
        }
    }
    return nullptr;
}

void UnitTest::SetUp() {
    EngineTest::SetUp();
    FileUtils::instance().setResourceRoot(_root.path());
    FileUtils::instance().setWritablePath(_writable.path());
    setDeviceLanguageOverride("en");
    UnitHost::setCurrent(&_host);
}

void UnitTest::TearDown() {
    UnitHost::setCurrent(nullptr);
    EngineTest::TearDown();
}

void UnitTest::resetProcess() {
    resetGame();
}

std::string UnitTest::marking(const std::vector<std::string>& lists) {
    std::string text = "<events>";
    for (const std::string& name : lists) {
        text += "<list name=\"" + name + "\"><setproperty property=\"mark\" value=\"" + name + "\"/></list>";
    }
    return text + "</events>";
}

MarkingUnit::Pointer UnitTest::unit(const std::string& file, const std::string& description, Unit* previous) {
    write("ini/units/" + file, description);
    return MarkingUnit::make("ini/units", file, previous);
}

} // namespace sw::test
