/*
 * Writes level and unit XML, loads it through the board, and checks what reached the board, the
 * score counter, the wave generator and the recording battle layer. The tests cover how the game
 * mode picks elements, which defaults and fallbacks apply, in what order loading calls the battle
 * layer, and what lands in the content error log. A level file must be written before the load
 * that reads it. Money, lives and waves live in shared objects, so the helpers and tests read them
 * there and not from the board.
 */
#include "BoardFixture.h"

#include "UserData.h"
#include "game/BattleHost.h"
#include "game/Collection.h"
#include "game/WaveGenerator.h"
#include "game/unit/UnitHost.h"
#include "support/ScoreCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw::test {
namespace {

int money() {
    return ScoreCounter::shared().getMoney(currency::kLevelMoney);
}

int lives() {
    return ScoreCounter::shared().getMoney(currency::kLives);
}

// Lists pending units first, marked with a prefix, then those on the board. A unit held back when
// it should have been placed therefore shows up as a difference in the compared names.
std::vector<std::string> names(const GameBoard& board) {
    std::vector<std::string> found;
    for (const auto& entry : board.getPendingUnits()) {
        found.push_back("pending " + entry.unit->getName());
    }
    for (const Unit::Pointer& unit : board.getUnits()) {
        found.push_back(unit->getName());
    }
    return found;
}

// One earth route with key 0, a straight main lane and no side lanes, for tests that need a valid
// route but don't examine it.
const char kRoute[] =
    R"(<routes><r name="0" type="earth"><main><p x="0" y="100"/><p x="500" y="100"/></main></r></routes>)";

// Parameters and units fall back differently. Parameters come from the mode's own element, or from
// the root when that element is absent. Units come from "units" in both modes, and "units_hard" is
// read only in hard mode and only when there is no "units".
TEST_F(BoardTest, ParameterAndUnitElementsByMode) {
    writeUnit("walker_n");
    writeUnit("walker_h");
    struct Case {
        const char* what;
        std::string level;
        GameMode mode;
        int money;
        int lives;
        std::vector<std::string> units;
    };
    const std::string both =
        R"(<units><u name="walker_n"/></units><units_hard><u name="walker_h"/></units_hard>)";
    const std::string hardOnly = R"(<units_hard><u name="walker_h"/></units_hard>)";
    const std::string modes = R"(<normal startscore="100" healths="10"/><hard startscore="50" healths="3"/>)";
    // The root carries 70 and 7 in every case, values that neither mode element uses, so a
    // fallback to the root can be told from a read of the wrong element.
    for (const Case& c : std::vector<Case>{
             {"normal element, normal mode", modes + both, GameMode::normal, 100, 10, {"walker_n"}},
             {"hard element, hard mode; units serve both", modes + both, GameMode::hard, 50, 3, {"walker_n"}},
             {"hard units only: none in normal mode", modes + hardOnly, GameMode::normal, 100, 10, {}},
             {"hard units only: read in hard mode", modes + hardOnly, GameMode::hard, 50, 3, {"walker_h"}},
             {"parameters on the root, normal mode", "", GameMode::normal, 70, 7, {}},
             {"parameters on the root, hard mode without hard", "", GameMode::hard, 70, 7, {}},
             {"normal only, hard mode reads the root",
              R"(<normal startscore="100" healths="10"/>)",
              GameMode::hard,
              70,
              7,
              {}},
         }) {
        // The same level 0 is rewritten on each pass, which works because loading does not keep an
        // earlier copy of the file.
        writeLevel(0, R"(<level startscore="70" healths="7">)" + c.level + "</level>");
        GameBoard& loaded = load(0, c.mode);
        EXPECT_EQ(money(), c.money) << c.what;
        EXPECT_EQ(lives(), c.lives) << c.what;
        EXPECT_EQ(names(loaded), c.units) << c.what;
        EXPECT_EQ(loaded.getGameMode(), c.mode) << c.what;
        EXPECT_EQ(loaded.getCurrentLevelIndex(), 0) << c.what;
        // The lives at the start are also kept in the finish parameters, apart from the counter,
        // which changes as the battle goes on.
        EXPECT_EQ(loaded.getFinishParams()[FinishLevelParams::kLivesAtStart], c.lives) << c.what;
        loaded.clear();
    }
}

// Needs the wave generator's load: both modes play "waves".
TEST_F(BoardTest, HardModePlaysTheWavesElement) {
    // The two elements differ in the number of waves and in the size of the first one: 2 waves
    // starting with 2 creeps against 1 wave with 1. Reading "waves_hard" in hard mode would break
    // both expectations.
    writeLevel(0, std::string("<level>") + kRoute + R"(<towerplaces/>
      <waves><wave name="runner" count="2" healthrate="1" score="5" delay="1"/>
             <wave name="runner" count="3" healthrate="1" score="5" delay="1"/></waves>
      <waves_hard><wave name="runner" count="1" healthrate="1" score="5" delay="1"/></waves_hard></level>)");
    for (GameMode mode : {GameMode::normal, GameMode::hard}) {
        load(0, mode);
        const auto& waves = WaveGenerator::shared().waves();
        ASSERT_EQ(waves.size(), 2u) << int(mode);
        EXPECT_EQ(waves.front().creeps.size(), 2u) << int(mode);
        // Clearing the board has to empty the shared wave generator too, or its waves would
        // outlive the battle.
        board().clear();
        EXPECT_TRUE(WaveGenerator::shared().waves().empty());
    }
}

TEST_F(BoardTest, ThresholdsAndExcludedTowers) {
    writeLevel(0, R"(<level><normal star1="5" star2="10" star3="15" exclude="gun,laser"/>
                     <hard star1="1" star2="2" star3="3" exclude="mortar"/></level>)");
    load(0, GameMode::normal);
    EXPECT_EQ(board().getStarThresholds(), (std::array<int, 3>{5, 10, 15}));
    EXPECT_EQ(_host->excluded, (std::vector<std::string>{"gun", "laser"}));
    // The second load follows without a clear. The exact comparisons below show that thresholds
    // and exclusions are replaced, with "gun" and "laser" gone and not joined by "mortar".
    load(0, GameMode::hard);
    EXPECT_EQ(board().getStarThresholds(), (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(_host->excluded, (std::vector<std::string>{"mortar"}));
}

// The difficulty factor grows with the stars earned on passed levels and multiplies the rate in
// normal mode. With 3 stars the factor is 1.2, so a rate of 1.5 becomes 1.8; with 1 star it is
// 0.9, so 2 becomes 1.8 as well. Hard mode takes the rate as written, and 1.4 stays 1.4 where the
// factor would have made it 1.68.
TEST_F(BoardTest, NormalRateTakesTheDifficultyFactorHardRateDoesNot) {
    struct Case {
        const char* what;
        int stars; // the best result of level 0, the only passed level, from this case on
        GameMode mode;
        const char* level;
        float rate;
    };
    // The order of the cases matters: the stored stars carry over from one to the next, so the
    // case without a passed level has to come first.
    for (const Case& c : std::vector<Case>{
             {"no passed level: factor 1", 0, GameMode::normal, R"(<normal rate="1.5"/>)", 1.5f},
             {"1 star on one level: factor at least 0.9", 1, GameMode::normal, R"(<normal rate="2"/>)", 1.8f},
             {"3 stars on one level: factor 1.2", 3, GameMode::normal, R"(<normal rate="1.5"/>)", 1.8f},
             {"no rate reads 1", 3, GameMode::normal, R"(<normal/>)", 1.2f},
             {"hard mode: the file's rate", 3, GameMode::hard, R"(<hard rate="1.4"/>)", 1.4f},
             {"hard mode without a rate", 3, GameMode::hard, R"(<hard/>)", 1.0f},
         }) {
        // Both the number of passed levels and the level's stars are set, since the factor is
        // meant to reflect stars per passed level. Zero stars leaves the progress untouched.
        if (c.stars > 0) {
            kxUserData::getInstance()->level_setCountPassed(1);
            Collection::shared().levelResult(0, c.stars);
        }
        writeLevel(0, std::string("<level>") + c.level + "</level>");
        load(0, c.mode);
        EXPECT_NEAR(WaveGenerator::shared().getRate(), c.rate, 1e-5) << c.what;
    }
}

// Routes are sorted by their numeric key, whatever their order in the file, and the first element
// with a key wins. Here 5, 2, 5 becomes two routes: key 2 at index 0 and the sky route of key 5 at
// index 1, while the earth route is dropped and logged.
TEST_F(BoardTest, RoutesInKeyOrderLaterDuplicateDropped) {
    writeUnit("walker");
    writeLevel(0, R"(<level><routes>
        <r name="5" type="sky"><main><p x="5" y="0"/><p x="5" y="50"/></main><left><p x="6" y="0"/></left></r>
        <r name="2" type="sea"><main><p x="2" y="0" trigger="3" radius="7.5" message="splash" dynamic="yes"/></main>
          <right><p x="2" y="1"/><p x="2" y="2"/></right></r>
        <r name="5" type="earth"><main><p x="99" y="99"/></main></r>
      </routes><units><u name="walker" routeindex="5"/><u name="walker" routeindex="3"/></units></level>)");
    load(0);
    const GameBoard::Routes& routes = board().getCreepsRoutes();
    ASSERT_EQ(routes.size(), 2u);
    // Waves address routes by position: index 0 is key 2.
    EXPECT_EQ(routes[0].type, UnitLayer::sea);
    ASSERT_EQ(routes[0].main.size(), 1u);
    const RoutePoint& point = routes[0].main[0];
    EXPECT_EQ(point.position, Point(2, 0));
    EXPECT_EQ(point.trigger, 3);
    EXPECT_FLOAT_EQ(point.radius, 7.5f);
    EXPECT_EQ(point.message, "splash");
    EXPECT_TRUE(point.isDynamic());
    EXPECT_TRUE(routes[0].left.empty());
    EXPECT_EQ(routes[0].right.size(), 2u);
    EXPECT_EQ(routes[1].type, UnitLayer::sky);
    EXPECT_EQ(routes[1].main[1].position, Point(5, 50));
    EXPECT_FALSE(routes[1].main[1].isDynamic());
    EXPECT_EQ(routes[1].left.size(), 1u);

    bool logged = false;
    // Both texts must be on the same line: the message has to come with the file and the element
    // it is about.
    for (const std::string& line : contentErrors()) {
        logged |= line.find("duplicate routes by index. index[5]") != std::string::npos &&
                  line.find("[ini/maps/my_mymap0.xml] /level/routes/r[name=5]") != std::string::npos;
    }
    EXPECT_TRUE(logged);

    // Placed units address routes by key: "routeindex" 5 walks key 5's main lane; key 3 is no
    // route, so that unit stays where it is.
    ASSERT_EQ(board().getUnits().size(), 2u);
    // Key 5 would be out of range as a position, since only indexes 0 and 1 exist, so a walked
    // route shows that the lookup went by key.
    const Route& walked = board().getUnits()[0]->getMover().getRoute();
    ASSERT_EQ(walked.size(), 2u);
    // The mover scatters each point by a few units.
    EXPECT_LT(walked.back().position.distance(Point(5, 50)), 10);
    EXPECT_TRUE(board().getUnits()[1]->getMover().getRoute().empty());
}

// In a level file a place without "active" is inactive, unlike a default-constructed
// TowerPlaseDef, which is active. A missing radius reads 1, a missing name is empty and missing
// coordinates give (0, 0).
TEST_F(BoardTest, TowerPlaceDefaultsInTheFile) {
    writeLevel(0, R"(<level><towerplaces>
        <place x="10" y="20"/>
        <place x="30" y="40" active="yes" radius="1.25" name="bridge"/>
        <place active="no" radius="0.5"/>
      </towerplaces></level>)");
    load(0);
    struct Case {
        Point position;
        bool active;
        float radiusRate;
        std::string name;
    };
    const std::vector<Case> expected{{Point(10, 20), false, 1.0f, ""},
                                     {Point(30, 40), true, 1.25f, "bridge"},
                                     {Point(0, 0), false, 0.5f, ""}};
    // The host records two parallel lists, the definitions it was given and the tower places made
    // from them. Both must keep the file's order, because the loop compares them by index.
    ASSERT_EQ(_host->places.size(), expected.size());
    ASSERT_EQ(_host->towerPlaces.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(_host->places[i].position, expected[i].position) << i;
        EXPECT_EQ(_host->places[i].active, expected[i].active) << i;
        EXPECT_FLOAT_EQ(_host->places[i].radiusRate, expected[i].radiusRate) << i;
        EXPECT_EQ(_host->places[i].name, expected[i].name) << i;
        EXPECT_EQ(_host->towerPlaces[i]->getActive(), expected[i].active) << i;
        EXPECT_EQ(_host->towerPlaces[i]->getPosition(), expected[i].position) << i;
    }
}

// Compares the complete list of recorded calls, so an extra, missing or moved call fails.
// Exclusions come before the level is announced, and tower places and units follow the start of
// the game. The second walker has a delay and causes no addObject during loading.
TEST_F(BoardTest, LoadingTellsTheBattleLayerInOrder) {
    writeUnit("walker");
    // The place is written as "p" here and as "place" in the test above; both are read, so the
    // element's name inside "towerplaces" does not matter.
    writeLevel(0, std::string(R"(<level><normal exclude="gun"/>)") + kRoute +
                      R"(<towerplaces><p x="1" y="2" active="yes"/></towerplaces>
                         <units><u name="walker" x="10" y="100"/><u name="walker" delay="30"/></units></level>)");
    load(0);
    EXPECT_EQ(_host->calls,
              (std::vector<std::string>{"excludeTower gun", "loadLevel 0 level", "startGame",
                                        "addTowerPlace 1,2 active 1 []", "addObject walker -100",
                                        // Last, the post the hero would stand at: there is none.
                                        "getDecorations base_point"}));
    // The game had started before the routes were set; they are there once loading is done.
    EXPECT_EQ(board().getCreepsRoutes().size(), 1u);
}

// When both files exist, the one ending in "_d" is read, giving 20 and not 10, and getLevelFile
// names the file really used. Level 4 has neither file in this test, and its path is the plain
// one.
TEST_F(BoardTest, DevelopmentVariantIsPreferred) {
    writeLevel(3, R"(<level startscore="10"/>)");
    write("ini/maps/my_mymap3_d.xml", R"(<level startscore="20"/>)");
    load(3);
    EXPECT_EQ(money(), 20);
    EXPECT_EQ(board().getLevelFile(), "ini/maps/my_mymap3_d.xml");
    EXPECT_EQ(GameBoard::levelFilePath(4), "ini/maps/my_mymap4.xml");
}

// A level that cannot be read still goes through the whole load: each absent part is logged, and
// the battle starts with no routes, waves or units.
TEST_F(BoardTest, MissingLevelFileGivesAnEmptyBattle) {
    load(7);
    const std::vector<std::string> errors = contentErrors();
    for (const char* text : {"cannot parce file", "routesXml Node not found", "placesXml Node not found",
                             "wavesXml Node not found"}) {
        // Each message must stand on a line that also names the file, so finding the two on
        // separate lines is not enough.
        bool found = false;
        for (const std::string& line : errors) {
            found |= line.find(text) != std::string::npos &&
                     line.find("[ini/maps/my_mymap7.xml]") != std::string::npos;
        }
        EXPECT_TRUE(found) << text;
    }
    EXPECT_TRUE(board().getCreepsRoutes().empty());
    EXPECT_TRUE(WaveGenerator::shared().waves().empty());
    // The layer is told "none" where a readable level gave "level", and startGame is still called.
    EXPECT_EQ(_host->calls,
              (std::vector<std::string>{"loadLevel 7 none", "startGame", "getDecorations base_point"}));
}

// An element that is present but empty, like "routes" here, is not reported as missing. Absent
// "units" draw no message either, so the two listed lines are the complete log.
TEST_F(BoardTest, MissingElementsAreNamed) {
    writeLevel(0, R"(<level><routes/></level>)");
    load(0);
    std::vector<std::string> missing;
    for (const std::string& line : contentErrors()) {
        // Cuts the middle out of a log line: from just after "] ", which closes the file name, up
        // to " (", where the trailing part begins. The final 2 takes the length of "] " off the
        // count.
        missing.push_back(line.substr(line.find("] ") + 2, line.find(" (") - line.find("] ") - 2));
    }
    EXPECT_EQ(missing, (std::vector<std::string>{"/level: placesXml Node not found",
                                                 "/level: wavesXml Node not found"}));
}

// A typo in one placed unit's name costs that unit only.
TEST_F(BoardTest, PlacedUnitWithoutAFileIsSkipped) {
    writeUnit("walker");
    writeLevel(0, R"(<level><units><u name="walkr" routeindex="0"/><u name="walker"/></units></level>)");
    load(0);
    // The misspelled unit comes first in the file, so finding "walker" shows that loading went on
    // past the failure.
    EXPECT_EQ(names(board()), (std::vector<std::string>{"walker"}));
    const std::vector<std::string> errors = contentErrors();
    bool named = false;
    for (const std::string& line : errors) {
        // The line has to point both to the element in the level file and to the unit file that
        // could not be found.
        named |= line.find("[ini/maps/my_mymap0.xml] /level/units/u[name=walkr]") != std::string::npos &&
                 line.find("ini/units/walkr.xml") != std::string::npos;
    }
    EXPECT_TRUE(named);
}

// Loading may consume attributes of the elements it parsed, so a restart has to begin from the
// file again. A reused document would lack the unit's name on the second load.
TEST_F(BoardTest, EveryLoadReadsTheFileAgain) {
    writeUnit("walker");
    // Routes, tower places and waves are all present, if partly empty, so that no missing-element
    // message names this level and the log check at the end can demand silence about it.
    writeLevel(0, std::string("<level>") + kRoute +
                      R"(<towerplaces/><waves/><units><u name="walker" routeindex="0"/></units></level>)");
    load(0);
    ASSERT_EQ(board().getUnits().size(), 1u);
    // A restart: the first load took "name" off its copy of the element.
    load(0);
    // One name and not two: the second load also removed the unit placed by the first.
    EXPECT_EQ(names(board()), (std::vector<std::string>{"walker"}));
    for (const std::string& line : contentErrors()) {
        EXPECT_EQ(line.find("my_mymap0"), std::string::npos) << line;
    }
}

TEST_F(BoardTest, PlacedUnitTakesItsElementAsAnOverlay) {
    writeUnit("walker");
    // The attributes of the placed element are laid over the unit's own description, so one unit
    // file can serve many placements that differ in position or radius.
    writeLevel(0, R"(<level><units><u name="walker" x="40" y="60" radius="80"/></units></level>)");
    load(0);
    ASSERT_EQ(board().getUnits().size(), 1u);
    const Unit& unit = *board().getUnits()[0];
    EXPECT_EQ(unit.getPosition(), Point(40, 60));
    EXPECT_FLOAT_EQ(unit.getRadius(), 80);
    // "oncreate" runs when the unit joins the board.
    EXPECT_FLOAT_EQ(unit.getCurrentHealth(), 42);
    EXPECT_EQ(unit.getName(), "walker");
}

} // namespace
} // namespace sw::test
