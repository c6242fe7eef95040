/*
 * Gives a unit test its surroundings: temporary resource and writable directories, English as the
 * device language and a host that records calls. A test writes a description into the resource
 * root and builds the unit from that file. SetUp runs the base fixture first, and TearDown undoes
 * the host before the base.
 */
#include "UnitFixture.h"

#include "GameReset.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace sw::test {

int MarkingUnit::count(const std::string& mark) const {
    return int(std::count(marks.begin(), marks.end(), mark));
}

Unit* RecordingHost::getUnitByName(const std::string& name) {
    // Noted before the search, so a lookup that finds nothing is recorded too.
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
    // Every unit takes its equipment by name, so units need the gear catalogue: the pack's own,
    // whose bases leave a unit without gears as described.
    std::ifstream gears(std::string(SW_SOURCE_DIR) + "/content/ini/my_mygearparams.xml");
    write("ini/my_mygearparams.xml", std::string(std::istreambuf_iterator<char>(gears), {}));
}

void UnitTest::TearDown() {
    // The host is a member of the fixture, so the current host must stop pointing at it before the
    // fixture is destroyed.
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
