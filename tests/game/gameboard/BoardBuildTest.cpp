/*
 * Runs the board through building, upgrading, selling and digging, and through making creeps and
 * choosing their routes, and compares money, lives, progress, units and the host's recorded calls.
 * A typical test loads a level, sets the money, calls a board operation and reads the state back.
 * Refused operations are checked as closely as successful ones: the money, the units or the calls
 * must show that nothing was done. The recorded calls keep their order and pile up until cleared,
 * so several tests clear them just before the step they watch.
 */
#include "BuildFixture.h"

#include "game/TowerPlace.h"
#include "game/TutorialEvents.h"
#include "support/Achievements.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace sw::test {
namespace {

TEST_F(BuildTest, BuildingSpendsLevelMoneyFirstAndChangesNothingWhenUnaffordable) {
    struct Case {
        const char* what;
        int level;
        int reserve;
        bool built;
        int levelAfter;
        int reserveAfter;
        bool reserveSaved;
    };
    // The gun costs 70. Level money goes first and the reserve pays the rest: 30 and 50 leave 0
    // and 10. 19 and 50 make 69, one short, and then neither is touched. The last column says
    // whether the reserve was written to the saved data, which happens only where it paid.
    for (const Case& c : std::vector<Case>{
             {"level money covers it: reserve money untouched", 100, 50, true, 30, 50, false},
             {"the rest from reserve money, saved", 30, 50, true, 0, 10, true},
             {"exactly affordable", 20, 50, true, 0, 0, true},
             {"one short: nothing changes", 19, 50, false, 19, 50, false},
             {"no reserve money", 69, 0, false, 69, 0, false},
         }) {
        GameBoard& board = loadAndSelect();
        setMoney(c.level, c.reserve);
        // What loading and setMoney() may have saved is forgotten, so saved() speaks of the build
        // alone.
        forgetSaved(currency::kReserveMoney);
        forgetSaved(currency::kLevelMoney);
        const int spent = progress("spend_gold");
        const int builds = progress("build_tower");
        Unit* tower = board.createTower("gun");

        EXPECT_EQ(tower != nullptr, c.built) << c.what;
        EXPECT_EQ(levelMoney(), c.levelAfter) << c.what;
        EXPECT_EQ(reserveMoney(), c.reserveAfter) << c.what;
        EXPECT_EQ(saved(currency::kReserveMoney), c.reserveSaved) << c.what;
        EXPECT_FALSE(saved(currency::kLevelMoney)) << c.what;
        EXPECT_EQ(board.getFinishParams()[FinishLevelParams::kMoneySpent], c.built ? 70 : 0) << c.what;
        EXPECT_EQ(progress("spend_gold") - spent, c.built ? 70 : 0) << c.what;
        EXPECT_EQ(progress("build_tower") - builds, c.built ? 1 : 0) << c.what;
        EXPECT_EQ(board.getUnits().size(), c.built ? 1u : 0u) << c.what;
        // The place built on is used up: of the two on the level one is left.
        EXPECT_EQ(_host->towerPlaces.size(), c.built ? 1u : 2u) << c.what;
        if (!c.built) {
            // Asking for the selected place is the one call a refused build makes.
            EXPECT_EQ(_host->calls, std::vector<std::string>{"getSelectedTowerPlaces"}) << c.what;
            continue;
        }
        EXPECT_EQ(tower->getPosition(), Point(300, 400)) << c.what;
        EXPECT_FLOAT_EQ(tower->getCurrentHealth(), 100) << c.what;
        EXPECT_FLOAT_EQ(tower->getRadiusRate(), 1.5f) << c.what;
        EXPECT_FLOAT_EQ(tower->getRadius(), 150) << c.what;
        EXPECT_EQ(tower->getParent(), _host->getObjects()) << c.what;
        // The order is part of the check: the tower joins the scene, the price is shown, its place
        // goes, and the host hears of the unit last.
        EXPECT_EQ(_host->calls, (std::vector<std::string>{"getSelectedTowerPlaces", "addObject gun -400",
                                                          "createSubMoneyNode 70 300,400",
                                                          "eraseTowerPlace 300,400", "onCreateUnit gun"}))
            << c.what;
    }
}

TEST_F(BuildTest, NoSelectedPlaceBuildsNothing) {
    GameBoard& board = loadAndSelect();
    _host->selectedPlace = nullptr;
    setMoney(500, 0);
    // Money is ample, so it is not the price that stops this build.
    EXPECT_EQ(board.createTower("gun"), nullptr);
    EXPECT_EQ(levelMoney(), 500);
    EXPECT_TRUE(board.getUnits().empty());
}

// Every level of a tower reached by upgrades, then sold: what was spent, what comes back.
TEST_F(BuildTest, UpgradesAndSaleFollowThePrices) {
    struct Case {
        int upgrades;
        int spent;
        int refund;
        int towermax;
        int stored; // "towermaxupgrade" + name afterwards
    };
    // The prices are 70, 100 and 150, so two upgrades come to 320. The sale gives back 60 percent
    // of all that was spent: 42 of 70, 102 of 170, 192 of 320. Only reaching level 3, the highest,
    // counts as upgrade_towermax, while the stored value is the level reached, or still 0 with no
    // upgrade.
    for (const Case& c : std::vector<Case>{
             {0, 70, 42, 0, 0},
             {1, 170, 102, 0, 2},
             {2, 320, 192, 1, 3},
         }) {
        GameBoard& board = loadAndSelect();
        setMoney(1000, 0);
        // Back to 0, or the level stored by an earlier case could show through in the next.
        UserData::shared().write("towermaxupgradegun", 0);
        tutorial.clear();
        const int upgradesBefore = progress("upgrade_tower");
        const int towermaxBefore = progress("upgrade_towermax");
        Unit::Pointer tower(board.createTower("gun"));
        ASSERT_TRUE(tower);
        tower->incFrag();
        for (int i = 0; i < c.upgrades; ++i) {
            _host->calls.clear();
            // Held so that the replaced tower outlives the upgrade and its parent can be read
            // afterwards.
            const Unit::Pointer old = tower;
            tower = board.upgradeTower(old.ptr());
            ASSERT_TRUE(tower) << c.upgrades;
            EXPECT_EQ(tower->getLevel(), i + 2);
            EXPECT_EQ(tower->getMaxLevel(), 3);
            EXPECT_EQ(tower->getPosition(), Point(300, 400));
            EXPECT_FLOAT_EQ(tower->getRadiusRate(), 1.5f);
            // The new level takes over the kills of the old one.
            EXPECT_EQ(tower->getFrags(), 1u);
            EXPECT_EQ(board.getUnits(), std::vector<Unit::Pointer>{tower});
            EXPECT_EQ(old->getParent(), nullptr);
            const std::string price = i == 0 ? "100" : "150";
            // The new tower is added before the old one is removed, and the price comes last.
            EXPECT_EQ(_host->calls, (std::vector<std::string>{"addObject gun -400", "removeObject gun",
                                                              "createSubMoneyNode " + price + " 300,400"}));
        }
        EXPECT_EQ(board.getFinishParams()[FinishLevelParams::kMoneySpent], c.spent) << c.upgrades;
        EXPECT_EQ(levelMoney(), 1000 - c.spent) << c.upgrades;
        EXPECT_EQ(progress("upgrade_tower") - upgradesBefore, c.upgrades);
        EXPECT_EQ(progress("upgrade_towermax") - towermaxBefore, c.towermax) << c.upgrades;
        EXPECT_EQ(UserData::shared().get<int>("towermaxupgradegun", 0), c.stored) << c.upgrades;
        EXPECT_EQ(tutorial, std::vector<std::string>(c.upgrades, "level_upgradetower"));

        // A tower aiming at a creep, which hit it back, lets go of both when it is sold.
        board.createCreep("walker", RouteSubType::main, 0, 1, 1.f);
        // The new creep is the last unit in the list. It does 0 damage to the tower: enough to be
        // remembered as its last damager, with no loss of health to account for.
        const Unit::Pointer creep = board.getUnits().back();
        tower->capture_targets({creep});
        tower->applyDamage(creep.ptr(), 0.f);
        ASSERT_EQ(tower->getLastDamager(), creep.ptr());
        _host->calls.clear();
        const int collected = progress("collect_gold");
        const int sales = progress("sell_tower");
        board.removeTower(tower.ptr());
        EXPECT_EQ(board.getUnits(), std::vector<Unit::Pointer>{creep});
        EXPECT_TRUE(tower->get_targets().empty());
        EXPECT_EQ(tower->getLastDamager(), nullptr);
        EXPECT_EQ(levelMoney(), 1000 - c.spent + c.refund) << c.upgrades;
        // A sale lowers the money spent by the refund: 320 - 192 leaves 128.
        EXPECT_EQ(board.getFinishParams()[FinishLevelParams::kMoneySpent], c.spent - c.refund) << c.upgrades;
        EXPECT_EQ(progress("collect_gold") - collected, c.refund) << c.upgrades;
        EXPECT_EQ(progress("sell_tower") - sales, 1);
        // An active place with the tower's radius rate where it stood.
        EXPECT_EQ(_host->calls,
                  (std::vector<std::string>{"addTowerPlace 300,400 active 1.5 []", "removeObject gun"}));
        EXPECT_EQ(tower->getParent(), nullptr);

        // A second sale finds no tower on the board.
        board.removeTower(tower.ptr());
        EXPECT_EQ(levelMoney(), 1000 - c.spent + c.refund);
        EXPECT_EQ(_host->callsStartingWith("addTowerPlace").size(), 1u);
    }
}

// A menu left open on a tower that has been wrecked or sold upgrades nothing: the tower is off
// the board and its place is coming back free.
TEST_F(BuildTest, ATowerOffTheBoardIsNotUpgraded) {
    for (const bool wrecked : {true, false}) {
        GameBoard& board = loadAndSelect();
        setMoney(1000, 0);
        board.onStartWave(WaveInfo());
        const Unit::Pointer tower(board.createTower("gun"));
        ASSERT_TRUE(tower);
        // Both ways end with the tower off the units, but a wrecked one goes through the list of
        // the dying in a board update, and a sold one is removed outright.
        if (wrecked) {
            tower->setCurrentHealth(0);
            board.update(0.25f);
            ASSERT_EQ(board.getDying(), std::vector<Unit::Pointer>{tower});
        } else {
            board.removeTower(tower.ptr());
        }
        // Read after the sale, whose refund must not be taken for the upgrade's doing.
        const int money = levelMoney();
        _host->calls.clear();
        EXPECT_EQ(board.upgradeTower(tower.ptr()), nullptr) << wrecked;
        EXPECT_EQ(levelMoney(), money) << wrecked;
        EXPECT_TRUE(board.getUnits().empty()) << wrecked;
        EXPECT_TRUE(_host->calls.empty()) << wrecked;
    }
}

TEST_F(BuildTest, UnaffordableUpgradeChangesNothing) {
    GameBoard& board = loadAndSelect();
    // The gun takes the 70, leaving 0 and 99, one short of the 100 for level 2.
    setMoney(70, 99);
    Unit::Pointer tower(board.createTower("gun"));
    ASSERT_TRUE(tower);
    _host->calls.clear();
    EXPECT_EQ(board.upgradeTower(tower.ptr()), nullptr);
    EXPECT_EQ(board.upgradeTower(nullptr), nullptr);
    EXPECT_EQ(board.getUnits(), std::vector<Unit::Pointer>{tower});
    EXPECT_EQ(levelMoney() + reserveMoney(), 99);
    EXPECT_EQ(board.getFinishParams()[FinishLevelParams::kMoneySpent], 70);
    EXPECT_TRUE(_host->calls.empty());
    EXPECT_TRUE(tutorial.empty());
}

TEST_F(BuildTest, UpgradedBaseStaysTheBaseAndGivesItsLivesAgain) {
    GameBoard& board = loadAndSelect();
    setMoney(100, 0);
    Unit::Pointer base = Unit::create("ini/units/towers/", "my_mykeep1.xml");
    ASSERT_TRUE(base);
    board.addUnit(*base);
    EXPECT_EQ(ScoreCounter::shared().getMoney(currency::kLives), 25);
    Unit* next = board.upgradeTower(base.ptr());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(board.getBase(), next);
    // The base is not listed among the units, so getBase() is the place to find it.
    EXPECT_TRUE(board.getUnits().empty());
    // Lives were 25 with the first base and the upgrade adds 5 more. Its price is 40, which takes
    // the level money from 100 to 60.
    EXPECT_EQ(ScoreCounter::shared().getMoney(currency::kLives), 30);
    EXPECT_EQ(levelMoney(), 60);
}

// A tower file that is missing leaves everything as it was: the price is taken only once the
// unit exists.
TEST_F(BuildTest, MissingTowerFileChangesNothing) {
    GameBoard& board = loadAndSelect();
    setMoney(100, 20);
    // A file missing at level 1 stops the build before the price or the place is touched; the
    // error names the path that was tried.
    EXPECT_EQ(board.createTower("ghost"), nullptr);
    EXPECT_EQ(levelMoney(), 100);
    EXPECT_EQ(reserveMoney(), 20);
    EXPECT_EQ(_host->towerPlaces.size(), 2u);
    EXPECT_EQ(board.getFinishParams()[FinishLevelParams::kMoneySpent], 0);
    ASSERT_EQ(errorsAbout("tower:").size(), 1u);
    EXPECT_NE(errorsAbout("tower:")[0].find("ini/units/towers/my_myghost1.xml"), std::string::npos);

    // This one has a first level but no file for the second, so the build goes through for 40 and
    // the upgrade fails. The old tower must keep its parent and its seat in the units, so it may
    // be let go only once its successor exists.
    Unit::Pointer shaky(board.createTower("shaky"));
    ASSERT_TRUE(shaky);
    _host->calls.clear();
    EXPECT_EQ(board.upgradeTower(shaky.ptr()), nullptr);
    EXPECT_EQ(levelMoney(), 60);
    EXPECT_EQ(board.getUnits(), std::vector<Unit::Pointer>{shaky});
    EXPECT_EQ(shaky->getParent(), _host->getObjects());
    EXPECT_EQ(board.getFinishParams()[FinishLevelParams::kMoneySpent], 40);
    EXPECT_TRUE(_host->calls.empty());
    EXPECT_TRUE(tutorial.empty());
    ASSERT_EQ(errorsAbout("tower:").size(), 2u);
    EXPECT_NE(errorsAbout("tower:")[1].find("ini/units/towers/my_myshaky2.xml"), std::string::npos);
}

TEST_F(BuildTest, DiggingTakesTheDigPriceAndActivatesThePlace) {
    GameBoard& board = loadAndSelect();
    setMoney(20, 40);
    // The second place of the level is not dug yet. Digging costs 50: the 20 of level money and 30
    // of the reserve's 40.
    TowerPlace* place = _host->towerPlaces.at(1).ptr();
    ASSERT_FALSE(place->getActive());
    board.activateTowerPlace(place);
    EXPECT_TRUE(place->getActive());
    EXPECT_EQ(levelMoney(), 0);
    EXPECT_EQ(reserveMoney(), 10);
    EXPECT_EQ(_host->calls, std::vector<std::string>{"createSubMoneyNode 50 600,400"});
}

// The route a new creep takes: the lane's first point tells route and lane apart.
TEST_F(BuildTest, RouteChoiceByLayerIndexAndLane) {
    // The level's routes are earth, earth and sea, with main lanes starting at x 0, 100 and 200;
    // on route 0 the left lane starts at 10 and the right one at 20.
    GameBoard& board = load(0);
    struct Case {
        const char* what;
        UnitLayer layer;
        unsigned routeIndex;
        int lane;
        float firstX; // −1: an empty route
    };
    // An index that does not name a route of the creep's layer is reduced modulo the number of
    // routes of that layer: 5 mod 2 is 1, the second earth route, at 100, and 4294967295 is odd
    // and lands there too.
    for (const Case& c : std::vector<Case>{
             {"earth index 2 is the sea route: 2 mod 2 earth routes", UnitLayer::earth, 2, 0, 0},
             {"earth index 1 is an earth route", UnitLayer::earth, 1, 0, 100},
             {"earth index 0", UnitLayer::earth, 0, 0, 0},
             {"past the routes: 5 mod 2", UnitLayer::earth, 5, 0, 100},
             {"-1 as unsigned: 4294967295 mod 2", UnitLayer::earth, 4294967295u, 0, 100},
             {"sea index 0 is earth: the one sea route", UnitLayer::sea, 0, 0, 200},
             {"sea index 2", UnitLayer::sea, 2, 0, 200},
             {"left lane", UnitLayer::earth, 0, 1, 10},
             {"right lane", UnitLayer::earth, 0, 2, 20},
             {"another value means main", UnitLayer::earth, 0, 7, 0},
             {"a negative one too", UnitLayer::earth, 0, -2, 0},
             {"an empty left lane", UnitLayer::earth, 1, 1, -1},
             {"no sky route", UnitLayer::sky, 0, 0, -1},
         }) {
        const Route route = board.getRandomRoute(c.layer, c.routeIndex, static_cast<RouteSubType>(c.lane));
        // A missing route comes back as an empty one, whether the lane has no points or the layer
        // has no route.
        if (c.firstX < 0) {
            EXPECT_TRUE(route.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(route.size(), 2u) << c.what;
        EXPECT_EQ(route[0].position, Point(c.firstX, 0)) << c.what;
        EXPECT_EQ(route[1].position, Point(c.firstX, 500)) << c.what;
    }
}

// A random lane is one draw of the 48-bit generator modulo 3; a given lane draws nothing.
TEST_F(BuildTest, RandomLaneIsOneDrawModuloThree) {
    GameBoard& board = load(0);
    std::vector<int> seen(3, 0);
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        seedRandomness(seed);
        // The two values are drawn ahead and the generator seeded again, so the call below meets
        // the same sequence.
        const long draw = lrand48();
        const long next = lrand48();
        seedRandomness(seed);
        const Route route = board.getRandomRoute(UnitLayer::earth, 0, RouteSubType::random);
        ASSERT_FALSE(route.empty());
        // Main, left and right start at x 0, 10 and 20 on route 0, so a tenth of x is the lane's
        // number.
        const int lane = static_cast<int>(route[0].position.x / 10);
        EXPECT_EQ(lane, draw % 3) << seed;
        ++seen[lane];
        // If the second value comes next, exactly one was used.
        EXPECT_EQ(lrand48(), next) << seed;
        seedRandomness(seed);
        board.getRandomRoute(UnitLayer::earth, 0, RouteSubType::right);
        // After a given lane the first value is still to come.
        EXPECT_EQ(lrand48(), draw) << seed;
    }
    // The thirty seeds have to reach all three lanes, or the modulo check would prove little.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

TEST_F(BuildTest, WaveCreepJoinsTheUnitsWithoutAddUnit) {
    GameBoard& board = load(0);
    _host->calls.clear();
    board.createCreep("walker", RouteSubType::right, 0, 7, 2.5f);
    ASSERT_EQ(board.getUnits().size(), 1u);
    Unit& creep = *board.getUnits()[0];
    EXPECT_NE(dynamic_cast<UnitWithFadeEffects*>(&creep), nullptr);
    EXPECT_EQ(creep.getCost(), 7u);
    EXPECT_FLOAT_EQ(creep.getRate(), 2.5f);
    // No "oncreate" (it would set 42), and never the route unit though it says it is one.
    EXPECT_FLOAT_EQ(creep.getCurrentHealth(), 25);
    EXPECT_EQ(board.getRouteUnit(), nullptr);
    // On its lane, jittered by at most 2, and moving.
    EXPECT_NEAR(creep.getPositionX(), 20, 2);
    EXPECT_NEAR(creep.getPositionY(), 0, 2);
    EXPECT_EQ(creep.getMover().getRoute().size(), 2u);
    EXPECT_FALSE(creep.getMoveFinished());
    EXPECT_EQ(creep.getParent(), _host->getObjects());
    // Other than with a tower, the host hears of the creep before it joins the scene.
    EXPECT_EQ(_host->calls,
              (std::vector<std::string>{"onCreateUnit walker",
                                        "addObject walker " + std::to_string(creep.getLocalZOrder())}));
    creep.update(0.25f);
    EXPECT_GT(creep.getPositionY(), 1);
}

TEST_F(BuildTest, SpawnedCreepStartsAtTheGivenPositionOnTheGivenRoute) {
    GameBoard& board = load(0);
    const Route route{RoutePoint(Point(400, 0)), RoutePoint(Point(400, 500))};
    board.createCreep("walker", route, Point(400, 250), 3, 1.f);
    board.createCreep("walker", Route(), Point(50, 60), 3, 1.f);
    ASSERT_EQ(board.getUnits().size(), 2u);
    const Unit& moving = *board.getUnits()[0];
    // Exactly the given position, without the jitter of a creep started on a lane.
    EXPECT_EQ(moving.getPosition(), Point(400, 250));
    EXPECT_EQ(moving.getCost(), 3u);
    EXPECT_FALSE(moving.getMoveFinished());
    // A holder whose route is used up hands on nothing: the creep has arrived.
    const Unit& done = *board.getUnits()[1];
    EXPECT_EQ(done.getPosition(), Point(50, 60));
    EXPECT_TRUE(done.getMoveFinished());
    // An empty route handed in is a normal case here and logs nothing, unlike an empty lane of the
    // level.
    EXPECT_TRUE(errorsAbout("lane has points").empty());
}

// A creep whose layer has no route on the board is logged once and not made; the next creep
// of the wave still comes.
TEST_F(BuildTest, CreepWithoutARouteOfItsLayerIsNotMade) {
    GameBoard& board = load(0);
    _host->calls.clear();
    board.createCreep("flyer", RouteSubType::main, 0, 1, 1.f);
    // The random lane and index 3 make no difference: without a sky route this creep is refused
    // too, and the error is not repeated.
    board.createCreep("flyer", RouteSubType::random, 3, 1, 1.f);
    board.createCreep("walker", RouteSubType::main, 0, 1, 1.f);
    ASSERT_EQ(board.getUnits().size(), 1u);
    EXPECT_EQ(board.getUnits()[0]->getName(), "walker");
    EXPECT_EQ(_host->callsStartingWith("onCreateUnit"), std::vector<std::string>{"onCreateUnit walker"});
    const std::vector<std::string> errors = errorsAbout("route of the creep's layer");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("creep flyer, layer sky"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("ini/maps/my_mymap0.xml"), std::string::npos) << errors[0];
}

TEST_F(BuildTest, MissingCreepFileCreatesNothing) {
    GameBoard& board = load(0);
    _host->calls.clear();
    board.createCreep("ghost", RouteSubType::main, 0, 1, 1.f);
    // Both ways of making a creep are tried, and each logs its own error, so two are expected.
    board.createCreep("ghost", Route{RoutePoint(Point(1, 1))}, Point(1, 1), 1, 1.f);
    EXPECT_TRUE(board.getUnits().empty());
    EXPECT_TRUE(_host->calls.empty());
    const std::vector<std::string> errors = errorsAbout("creep:");
    ASSERT_EQ(errors.size(), 2u);
    for (const std::string& error : errors) {
        EXPECT_NE(error.find("ini/units/my_myghost.xml"), std::string::npos) << error;
    }
}

// A creep sent down an empty lane has finished its route at once and stays finished while its
// machine runs, so the board's update takes it as arrived; the lane is logged once.
TEST_F(BuildTest, CreepOnAnEmptyLaneHasFinishedItsRoute) {
    GameBoard& board = load(0);
    // The left lane of route 1 has no points. The third creep, on the main lane, shows that the
    // frames run below do not finish a route by themselves.
    board.createCreep("walker", RouteSubType::left, 1, 1, 1.f);
    board.createCreep("walker", RouteSubType::left, 1, 1, 1.f);
    board.createCreep("walker", RouteSubType::main, 1, 1, 1.f);
    ASSERT_EQ(board.getUnits().size(), 3u);
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_TRUE(board.getUnits()[0]->getMoveFinished()) << frame;
        EXPECT_TRUE(board.getUnits()[1]->getMoveFinished()) << frame;
        EXPECT_FALSE(board.getUnits()[2]->getMoveFinished()) << frame;
        for (const Unit::Pointer& unit : board.getUnits()) {
            // The units are updated one by one, since the board's own update would deal with the
            // arrived creeps.
            unit->update(0.25f);
        }
    }
    const std::vector<std::string> errors = errorsAbout("lane has points");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("route 1, lane left"), std::string::npos) << errors[0];

    // Another level file is another report.
    load(3).createCreep("walker", RouteSubType::left, 1, 1, 1.f);
    EXPECT_EQ(errorsAbout("lane has points").size(), 2u);
}

} // namespace
} // namespace sw::test
