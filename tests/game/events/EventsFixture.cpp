/*
 * Writes unit and level files into the test's scratch root, loads them through the game's own
 * loaders and puts the units on a live board. Files have to be written before put() or loadLevel()
 * reads them, and loadLevel() has to run before board() is used, since that dereferences the host
 * it creates. frames() then moves time on.
 */
#include "EventsFixture.h"

#include "core/Director.h"
#include "core/Scheduler.h"
#include "registration.h"

#include <pugixml.hpp>

namespace sw::test {

void EventsTest::SetUp() {
    ScratchBattleTest::SetUp();
    registration();
}

void EventsTest::writeUnit(const std::string& file, const std::string& type, const std::string& attributes,
                           const std::string& children) const {
    write("ini/units/" + file + ".xml", "<unit name=\"" + file + "\" unittype=\"" + type +
                                            "\" unitlayer=\"earth\" health=\"10\" velocity=\"100\" " +
                                            attributes + "><machine_unit><transitions>" + kWalkerMachine +
                                            "</transitions></machine_unit>" + children + "</unit>");
}

GameBoard& EventsTest::loadLevel() {
    write("ini/maps/my_mymap0.xml", R"(<level healths="20"><routes><r name="0" type="earth">
        <main><p x="100" y="100"/><p x="900" y="100"/></main>
        <left><p x="100" y="120"/><p x="900" y="120"/></left>
        <right><p x="100" y="80"/><p x="900" y="80"/></right></r></routes></level>)");
    // The old host is destroyed before the new one is built; with the assignment alone both would
    // exist for a moment, the new one being constructed first.
    _host.reset();
    _host = std::make_unique<RecordingBattleHost>();
    _host->getGameBoard().loadLevel(0, GameMode::normal);
    return _host->getGameBoard();
}

Unit::Pointer EventsTest::put(const std::string& file, const Point& position, const Route& route) {
    Unit::Pointer unit = Unit::create("ini/units/", file + ".xml");
    EXPECT_TRUE(unit) << file;
    if (!unit) {
        return unit;
    }
    if (!route.empty()) {
        unit->getMover().setRoute(route);
        unit->move();
    }
    // Placed after move(), so the asked position has the last word whatever setting the route did;
    // mover and node are both told.
    unit->getMover().setLocation(position);
    unit->setPosition(position);
    board().addUnit(*unit);
    return unit;
}

EventBase::Pointer EventsTest::event(const std::string& element) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(element.c_str())) << element;
    EventBase::Pointer built = xmlLoader::load_event(document.document_element());
    EXPECT_TRUE(built) << element;
    return built;
}

void EventsTest::frames(int count, bool boardToo) {
    for (int i = 0; i < count; ++i) {
        Director::getInstance()->getScheduler()->update(kFrame);
        // The host may be gone here: a test can drop it to end the battle and still run the
        // scheduler.
        if (boardToo && _host) {
            board().update(kFrame);
        }
    }
}

std::vector<Unit::Pointer> EventsTest::named(const std::string& name) {
    std::vector<Unit::Pointer> found;
    for (const Unit::Pointer& unit : board().getUnits()) {
        if (unit->getName() == name) {
            found.push_back(unit);
        }
    }
    return found;
}

} // namespace sw::test
