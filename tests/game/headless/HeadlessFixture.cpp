/*
 * Fills the scratch root with the files a headless battle reads and owns at most one such battle.
 * A test writes its level, picture and units first, because open loads the level straight away;
 * events and tutorials then filter that battle's event log and need one to be open.
 */
#include "HeadlessFixture.h"

#include "support/FixtureFiles.h"
#include "support/ScoreCounter.h"

namespace sw::test {

void HeadlessTest::SetUp() {
    ScratchBattleTest::SetUp();
    write("ini/my_mylevels.xml", R"(<levels><level index="0" star1="1" star2="2" star3="3"/>)"
                                 R"(<level index="1" star1="1" star2="2" star3="3"/></levels>)");
    write("ini/my_mygameparams.xml", R"(<p><max_score_for_start_wave value="45"/></p>)");
}

void HeadlessTest::TearDown() {
    // Destroyed before the base class tears down, so the battle's destructor still finds the base
    // fixture's state in place.
    _battle.reset();
    ScratchBattleTest::TearDown();
}

void HeadlessTest::writeLevel(int index, const std::string& contents) const {
    write("ini/maps/my_mymap" + std::to_string(index) + ".xml", contents);
}

// Pictures are numbered one higher than level files: level 0 reads my_mymap0.xml and
// my_mymap1.jpg.
void HeadlessTest::writePicture(int index, int width, int height) const {
    // The decoder goes by the bytes, not the name.
    writePng(_root.path(), "images/maps/my_mymap" + std::to_string(index + 1) + ".jpg", width, height);
}

void HeadlessTest::writeUnit(const std::string& name, const std::string& type) const {
    write("ini/units/" + name + ".xml",
          "<unit name=\"" + name + "\" unittype=\"" + type + "\" health=\"10\"></unit>");
}

HeadlessBattle& HeadlessTest::open(int index, GameMode mode) {
    // Assigning alone would construct the new battle while the old one still lived; the reset
    // keeps them from overlapping.
    _battle.reset();
    _battle = std::make_unique<HeadlessBattle>();
    _battle->openLevel(index, mode);
    return *_battle;
}

std::vector<HeadlessBattle::Event> HeadlessTest::events(HeadlessBattle::Event::Kind kind) const {
    std::vector<HeadlessBattle::Event> found;
    for (const HeadlessBattle::Event& event : _battle->getEvents()) {
        if (event.kind == kind) {
            found.push_back(event);
        }
    }
    return found;
}

std::vector<std::string> HeadlessTest::tutorials() const {
    std::vector<std::string> names;
    for (const HeadlessBattle::Event& event : events(HeadlessBattle::Event::Kind::tutorial)) {
        names.push_back(event.name);
    }
    return names;
}

int HeadlessTest::levelMoney() const {
    return ScoreCounter::shared().getMoney(currency::kLevelMoney);
}

} // namespace sw::test
