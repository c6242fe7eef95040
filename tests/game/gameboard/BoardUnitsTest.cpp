/*
 * Checks how the board of a loaded level keeps its units, base, routes and late arrivals, and what
 * it reports to the battle host. Each test writes its level XML and loads level 0 before it checks
 * anything. Units then reach the board from the level's own list, through addUnit, or through
 * UnitHost, which passes them to the current board. Results are read back from board(), from the
 * call strings the host records, and from the shared ScoreCounter, which holds the lives.
 */
#include "BoardFixture.h"

#include "GameReset.h"
#include "game/BattleHost.h"
#include "game/unit/UnitHost.h"
#include "support/ScoreCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sw::test {
namespace {

int lives() {
    return ScoreCounter::shared().getMoney(currency::kLives);
}

// The argument names the file, while the unit's own name comes from the XML, so the two may
// differ: deep0.xml below holds a unit called "deep".
Unit::Pointer make(const std::string& name) {
    return Unit::create("ini/units/", name + ".xml");
}

// The level's 20 lives and the base's levelhealth of 5 add up to 25. The damage lists set health
// to 7 and 25, so the final 42 shows that neither of them ran last.
TEST_F(BoardTest, BaseGivesItsLevelHealthAsLives) {
    writeUnit("my_mybase", "base", {"levelhealth:5"},
              R"(<events><list name="on_leveldamage"><setproperty property="health" value="7"/></list>
                 <list name="on_leveldamage_25"><setproperty property="health" value="25"/></list></events>)");
    writeLevel(0, R"(<level healths="20"><units><u name="my_mybase" x="100" y="300"/></units></level>)");
    load(0);
    EXPECT_EQ(lives(), 25);
    ASSERT_NE(board().getBase(), nullptr);
    EXPECT_EQ(board().getBase()->getName(), "my_mybase");
    // The base is kept apart from ordinary units, although the level lists it among them.
    EXPECT_TRUE(board().getUnits().empty());
    // The base heard of the change with the lives after it, and then ran "oncreate".
    EXPECT_EQ(_host->callsStartingWith("onPlayerDamaged").size(), 1u);
    EXPECT_EQ(_host->callsStartingWith("addObject"), (std::vector<std::string>{"addObject my_mybase -300"}));
    EXPECT_FLOAT_EQ(board().getBase()->getCurrentHealth(), 42);
}

// The event for the resulting lives runs even when the base adds none: the radius of 9 comes from
// the list for 20.
TEST_F(BoardTest, BaseWithoutLevelHealthLeavesTheLives) {
    writeUnit(
        "my_mybase", "base", {},
        R"(<events><list name="on_leveldamage_20"><setproperty property="radius" value="9"/></list></events>)");
    writeLevel(0, R"(<level healths="20"><units><u name="my_mybase"/></units></level>)");
    load(0);
    EXPECT_EQ(lives(), 20);
    EXPECT_FLOAT_EQ(board().getBase()->getRadius(), 9);
}

// The difference is cut towards zero and limited to the int range: 50 - 20.5 = 29.5 gives 29, 0 +
// 33.9 gives 33, and 10 - 1e30 ends at INT32_MIN. The limit matters because converting a float
// that does not fit an int is undefined behaviour in C++.
TEST_F(BoardTest, DrawingDepthIsAdditionalZLessY) {
    struct Case {
        int additionalZ;
        float y;
        int z;
    };
    writeLevel(0, "<level/>");
    load(0);
    int file = 0;
    for (const Case& c :
         std::vector<Case>{{0, 120.75f, -120}, {50, 20.5f, 29}, {0, -33.9f, 33}, {10, 1e30f, INT32_MIN}}) {
        // One file each: unit descriptions are read once per process.
        const std::string name = "deep" + std::to_string(file++);
        write("ini/units/" + name + ".xml",
              "<unit name=\"deep\" additionalZorder=\"" + std::to_string(c.additionalZ) + "\"/>");
        // Calls pile up from the load and earlier rounds; clearing them lets the check below
        // compare the whole list.
        _host->calls.clear();
        Unit::Pointer unit = make(name);
        ASSERT_TRUE(unit);
        unit->setPositionY(c.y);
        board().addUnit(*unit);
        EXPECT_EQ(unit->getLocalZOrder(), c.z) << c.y;
        EXPECT_EQ(_host->calls, (std::vector<std::string>{"addObject deep " + std::to_string(c.z)})) << c.y;
        EXPECT_EQ(unit->getParent(), _host->getObjects());
    }
}

// Erasing the second carrier hands the role back to the first, while the walker between them does
// not take it. With no carrier left the result is null, so callers have to test for it.
TEST_F(BoardTest, RouteUnitIsTheLatestAddedAndAnotherOneAfterErasing) {
    writeUnit("carrier", "other", {"routeunit:yes"});
    writeUnit("walker");
    writeLevel(0, "<level/>");
    load(0);
    Unit::Pointer first = make("carrier");
    Unit::Pointer plain = make("walker");
    Unit::Pointer second = make("carrier");
    for (const Unit::Pointer& unit : {first, plain, second}) {
        board().addUnit(*unit);
    }
    EXPECT_EQ(board().getRouteUnit(), second.ptr());
    EXPECT_TRUE(board().eraseUnit(*second));
    EXPECT_EQ(board().getRouteUnit(), first.ptr());
    EXPECT_FALSE(board().eraseUnit(*second));
    EXPECT_TRUE(board().eraseUnit(*plain));
    EXPECT_EQ(board().getRouteUnit(), first.ptr());
    EXPECT_TRUE(board().eraseUnit(*first));
    EXPECT_EQ(board().getRouteUnit(), nullptr);
    EXPECT_TRUE(board().getUnits().empty());
}

TEST_F(BoardTest, DynamicPointsFollowTheRouteUnit) {
    writeUnit("carrier", "other", {"routeunit:yes"});
    writeLevel(0, "<level/>");
    load(0);
    RoutePoint point(Point(1, 1));
    point.setDynamic(true);
    // No route unit: the point stops following and is its own target.
    EXPECT_EQ(point.getDynamic(), Point(1, 1));
    EXPECT_FALSE(point.isDynamic());

    Unit::Pointer carrier = make("carrier");
    carrier->setPosition(Point(200, 300));
    board().addUnit(*carrier);
    // The flag has to be set again, because getDynamic switched it off when it found no route
    // unit.
    point.setDynamic(true);
    EXPECT_EQ(point.getDynamic(), Point(200, 300));
    carrier->setPosition(Point(210, 320));
    EXPECT_EQ(point.getDynamic(), Point(210, 320));
    EXPECT_TRUE(point.isDynamic());
}

// Delays of 0 and -1 put a unit on the board during the load, while 30 keeps it pending. Time adds
// up across createPreloadedUnits calls: at 29.5 the unit still waits, and another 0.5 makes
// exactly 30, which is enough.
TEST_F(BoardTest, PendingUnitsComeOnAtTheirTime) {
    writeUnit("walker");
    writeUnit("late");
    writeLevel(
        0,
        R"(<level><units><u name="walker" delay="0"/><u name="late" delay="30"/><u name="walker" delay="-1"/></units></level>)");
    load(0);
    ASSERT_EQ(board().getUnits().size(), 2u);
    ASSERT_EQ(board().getPendingUnits().size(), 1u);
    EXPECT_EQ(board().getPendingUnits().front().unit->getName(), "late");
    board().createPreloadedUnits(29.5f);
    EXPECT_EQ(board().getUnits().size(), 2u);
    board().createPreloadedUnits(0.5f);
    EXPECT_TRUE(board().getPendingUnits().empty());
    ASSERT_EQ(board().getUnits().size(), 3u);
    EXPECT_EQ(board().getUnits()[2]->getName(), "late");
    EXPECT_FLOAT_EQ(board().getUnits()[2]->getCurrentHealth(), 42);
}

// One unit goes in through UnitHost and the other straight through the board, yet find returns
// both, since they share one list. An unknown name gives null.
TEST_F(BoardTest, UnitsFindTheBoardThroughTheirHost) {
    writeUnit("walker");
    writeUnit("other");
    writeLevel(0, "<level/>");
    load(0);
    EXPECT_EQ(UnitHost::current(), &board());
    Unit::Pointer walker = make("walker");
    Unit::Pointer other = make("other");
    UnitHost::add(*walker);
    board().addUnit(*other);
    EXPECT_EQ(UnitHost::find("other"), other.ptr());
    EXPECT_EQ(UnitHost::find("walker"), walker.ptr());
    EXPECT_EQ(UnitHost::find("nobody"), nullptr);
    UnitHost::effect(*walker, *other, "spark");
    EXPECT_EQ(_host->callsStartingWith("createEffect"),
              (std::vector<std::string>{"createEffect walker>other spark"}));
    // A unit alive on the board is not taken off by the end of a death it is not dying.
    UnitHost::dead(*walker);
    EXPECT_EQ(board().getUnitByName("walker"), walker.ptr());
    EXPECT_TRUE(_host->callsStartingWith("removeObject").empty());
    // A dying unit whose death ran its course leaves the board and the battle layer.
    ASSERT_TRUE(board().eraseUnit(*walker));
    // The order matters: eraseUnit takes the unit from the living, preDeath enters it among the
    // dying, and dead then has something to finish.
    board().preDeath(*walker);
    UnitHost::dead(*walker);
    EXPECT_TRUE(board().getDying().empty());
    EXPECT_EQ(board().getUnitByName("walker"), nullptr);
    EXPECT_EQ(walker->getParent(), nullptr);
    EXPECT_EQ(_host->callsStartingWith("removeObject"), (std::vector<std::string>{"removeObject walker"}));
    // A repeated end of the same death does nothing, so the layer is asked to remove the unit just
    // once.
    UnitHost::dead(*walker);
    EXPECT_EQ(_host->callsStartingWith("removeObject").size(), 1u);
}

// Routes are tried in order, and the search stops at the first one of the layer that is strictly
// closer than the limit. For (50, 45) on earth with limit 20, route 0 is 45 away and fails, route
// 1 is skipped as sky, and route 2 qualifies at 15. The reported distance is therefore not
// necessarily the smallest one.
TEST_F(BoardTest, PointOnTheBoardsRoutes) {
    writeLevel(0, R"(<level><routes>
        <r name="0" type="earth"><main><p x="0" y="0"/><p x="100" y="0"/></main></r>
        <r name="1" type="sky"><main><p x="0" y="50"/><p x="100" y="50"/></main></r>
        <r name="2" type="earth"><main><p x="0" y="30"/><p x="100" y="30"/></main></r>
      </routes></level>)");
    load(0);
    struct Case {
        const char* what;
        Point point;
        float largest;
        UnitLayer layer;
        bool on;
        float distance; // of the last route examined
    };
    for (const Case& c : std::vector<Case>{
             {"first earth route qualifies: stops there", Point(50, 5), 20, UnitLayer::earth, true, 5},
             {"second earth route qualifies, the sky one is passed over", Point(50, 45), 20, UnitLayer::earth,
              true, 15},
             {"no earth route qualifies: the last one examined", Point(50, 100), 20, UnitLayer::earth, false,
              70},
             {"sky only", Point(50, 45), 20, UnitLayer::sky, true, 5},
             {"any takes every route in order", Point(50, 45), 20, UnitLayer::any, true, 5},
             {"no route of the layer", Point(50, 0), 20, UnitLayer::sea, false, -1},
             {"at the largest distance does not qualify", Point(50, 20), 10, UnitLayer::earth, false, 10},
         }) {
        // A start value no distance can have: with no sea route nothing is measured, and -1 must
        // survive.
        float distance = -1;
        EXPECT_EQ(board().checkPointOnRoute(c.point, c.largest, c.layer, &distance), c.on) << c.what;
        EXPECT_NEAR(distance, c.distance, 1e-4) << c.what;
        EXPECT_EQ(board().checkPointOnRoute(c.point, c.largest, c.layer), c.on) << c.what;
    }
}

// Both lookups have to turn null with the host, or later callers would reach a destroyed battle.
TEST_F(BoardTest, NoBattleIsCurrentOnceItsHostIsGone) {
    writeLevel(0, "<level/>");
    load(0);
    EXPECT_EQ(BattleHost::current(), _host.get());
    EXPECT_EQ(UnitHost::current(), &board());
    _host.reset();
    EXPECT_EQ(BattleHost::current(), nullptr);
    EXPECT_EQ(UnitHost::current(), nullptr);

    // Constructing a host is enough to make it current. resetGame must clear that even though this
    // object lives until the end of the test.
    RecordingBattleHost again;
    EXPECT_EQ(BattleHost::current(), &again);
    resetGame();
    EXPECT_EQ(BattleHost::current(), nullptr);
    EXPECT_EQ(UnitHost::current(), nullptr);
}

// One walker arrives at once and one waits for 9, so both lists hold something before clear. The
// star thresholds return to 1, 1, 1 instead of keeping the level's 4, 5, 6.
TEST_F(BoardTest, ClearEmptiesTheBoard) {
    writeUnit("walker");
    writeLevel(
        0,
        std::string(R"(<level><normal star1="4" star2="5" star3="6"/>)") +
            R"(<routes><r name="0"><main><p/><p x="9"/></main></r></routes><units><u name="walker"/><u name="walker" delay="9"/></units></level>)");
    load(0);
    board().clear();
    EXPECT_TRUE(board().getCreepsRoutes().empty());
    EXPECT_TRUE(board().getUnits().empty());
    EXPECT_TRUE(board().getPendingUnits().empty());
    EXPECT_EQ(board().getCurrentLevelIndex(), -1);
    EXPECT_EQ(board().getStarThresholds(), (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(board().getFinishParams()[FinishLevelParams::kLivesAtStart], 0);
}

} // namespace
} // namespace sw::test
