/*
 * Sets up a private resource root and a recording battle for skill tests, and builds and steps the
 * units they use. SetUp() must come first, since walker() writes into that root and places units
 * on the battle's board. The marks a unit collects during update() are what run() turns into a
 * list of frames.
 */
#include "SkillsFixture.h"

#include "GameReset.h"
#include "common.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace sw::test {

int MarkingUnit::count(const std::string& mark) const {
    return int(std::count(marks.begin(), marks.end(), mark));
}

void SkillTest::SetUp() {
    EngineTest::SetUp();
    FileUtils::instance().setResourceRoot(_root.path());
    FileUtils::instance().setWritablePath(_writable.path());
    setDeviceLanguageOverride("en");
    // Units take their equipment by name: the pack's gear catalogue leaves them as described.
    std::ifstream gears(std::string(SW_SOURCE_DIR) + "/content/ini/my_mygearparams.xml");
    _root.write("ini/my_mygearparams.xml", std::string(std::istreambuf_iterator<char>(gears), {}));
    _root.write("ini/my_mydatabase.xml", "<database/>");
    _battle = std::make_unique<RecordingBattleHost>();
}

void SkillTest::TearDown() {
    // The battle and its board go before the base fixture's own teardown.
    _battle.reset();
    setDeviceLanguageOverride("");
    EngineTest::TearDown();
}

void SkillTest::resetProcess() {
    resetGame();
}

MarkingUnit::Pointer SkillTest::walker(const std::string& name, const Point& position,
                                       const std::string& children, float health) {
    // The counter is static, so file names stay unique across the tests of one process and a
    // cached description is never picked up for a new unit.
    const std::string file = name + toStr(++_files) + ".xml";
    std::string lists;
    for (const char* list : {"on_move", "on_stop", "on_healing"}) {
        lists += std::string("<event name=\"") + list + "\"><setproperty property=\"mark\" value=\"" + list +
                 "\"/></event>";
    }
    _root.write(
        "ini/units/" + file,
        "<unit name=\"" + name + "\" health=\"" + toStr(health) +
            R"("><machine_unit start_state="move"><transitions><move stop="stop"/><move move="move"/>)"
            R"(<stop move="move"/></transitions></machine_unit><events>)" +
            lists + "</events>" + children + "</unit>");
    MarkingUnit::Pointer made = MarkingUnit::make("ini/units", file);
    // A description that fails to load gives a null pointer and puts nothing on the board.
    if (made) {
        made->setPosition(position);
        board().addUnit(*made);
        // Drops marks left while the unit was built and placed, so a test sees only those of its
        // own updates.
        made->marks.clear();
    }
    return made;
}

std::vector<std::pair<int, std::string>> SkillTest::run(MarkingUnit& unit, int frames) {
    std::vector<std::pair<int, std::string>> found;
    for (int frame = 1; frame <= frames; ++frame) {
        // Clearing before the update ties each entry to one frame. A quiet frame adds no entry,
        // and numbering starts again at 1 with each call.
        unit.marks.clear();
        unit.update(kDt);
        if (!unit.marks.empty()) {
            std::string joined;
            for (const std::string& mark : unit.marks) {
                joined += (joined.empty() ? "" : " ") + mark;
            }
            found.emplace_back(frame, joined);
        }
    }
    return found;
}

} // namespace sw::test
