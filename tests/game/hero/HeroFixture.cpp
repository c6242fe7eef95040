/*
 * Builds the boards, heroes and creeps of the hero tests from XML written on the spot. load puts a
 * level through a new recording host, while makeHero and makeCreep create units that belong to no
 * board until a test adds them. Both number their files from one shared counter, so no two units
 * of a test share a description.
 */
#include "HeroFixture.h"

#include "loadxml/xmlLoader.h"

namespace sw::test {

// Each element names a state, its attribute an event and the value the next state: in stop,
// seetarget leads to readyfire. The move state has no seetarget entry, so a walking hero is not
// turned to firing by it. The text has two top-level elements and must be placed inside a unit
// element.
const char* const kGuardMachine = R"(<machine_unit><transitions>
    <sleep move="move"/><sleep stop="stop"/><sleep die="death"/><sleep seetarget="readyfire"/>
    <move stop="stop"/><move move="move"/><move die="death"/>
    <stop move="move"/><stop seetarget="readyfire"/><stop die="death"/>
    <readyfire notarget="stop"/><readyfire move="move"/><readyfire stop="stop"/><readyfire die="death"/>
    <death stop="stop"/><death live="stop"/>
  </transitions><params><state_death duration="5"/><state_readyfire delay="1"/></params></machine_unit>
  <mover><params><allowangles value="0,90,180,270"/><thresold value="45"/></params></mover>)";

namespace {

// Has neither readyfire nor seetarget, so these creeps walk, stop and die but do not fight.
const char* const kCreepMachine = R"(<machine_unit><transitions>
    <sleep move="move"/><sleep die="death"/><move stop="stop"/><move move="move"/><move die="death"/>
    <stop move="move"/><stop die="death"/><death stop="stop"/>
  </transitions><params><state_death duration="1"/></params></machine_unit>
  <mover><params><allowangles value="0,90,180,270"/><thresold value="45"/></params></mover>)";

} // namespace

void HeroTest::SetUp() {
    ScratchBattleTest::SetUp();
    // Every test writes the hero's file anew, or leaves it out: read what this one wrote.
    xmlLoader::dropDocuments();
    // Gives board() a host to work on even in tests that load no level themselves.
    load("<level/>");
}

GameBoard& HeroTest::load(const std::string& level,
                          const std::map<std::string, std::vector<IntrusivePtr<Node>>>& decorations) {
    write("ini/maps/my_mymap0.xml", level);
    _host.reset();
    _host = std::make_unique<RecordingBattleHost>();
    // Must precede loadLevel, which looks the decorations up while it creates the hero.
    _host->decorations = decorations;
    _host->getGameBoard().loadLevel(0, GameMode::normal);
    return board();
}

Hero::Pointer HeroTest::makeHero(const Point& position, const std::string& attributes) {
    const std::string file = "guard" + std::to_string(_files++) + ".xml";
    // maxtargets is added only if the caller did not pass it, because XML forbids the same
    // attribute twice in one element.
    write("ini/units/" + file,
          R"(<unit name="hero" unittype="hero" health="100" velocity="100" radius="100" )" +
              std::string(attributes.find("maxtargets") == std::string::npos ? R"(maxtargets="1" )" : "") +
              attributes + ">" + kGuardMachine + "</unit>");
    Hero::Pointer hero = Hero::create("ini/units/", file);
    if (hero) {
        hero->setPosition(position);
        hero->setBasePosition(position);
    }
    return hero;
}

Unit::Pointer HeroTest::makeCreep(const Point& position) {
    const std::string file = "creep" + std::to_string(_files++) + ".xml";
    write("ini/units/" + file,
          std::string(R"(<unit name="walker" unittype="creep" health="10" velocity="40">)") + kCreepMachine +
              "</unit>");
    Unit::Pointer creep = Unit::create("ini/units/", file);
    if (creep) {
        // The route is set before move(), so the walk has somewhere to go; 2000 points at velocity
        // 40 last 50 s, longer than a short test runs.
        creep->getMover().setRoute(Route{RoutePoint(position), RoutePoint(position + Point(2000, 0))});
        creep->move();
    }
    return creep;
}

void HeroTest::writeHeroFile() const {
    write("ini/units/hero/my_myhero.xml",
          std::string(R"(<unit name="hero" unittype="hero" health="100" velocity="100" radius="100" )"
                      R"(maxtargets="1" regeneration="10">)") +
              kGuardMachine + "</unit>");
}

} // namespace sw::test
