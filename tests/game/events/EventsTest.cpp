/*
 * Checks the six event types by building them from XML elements, executing them with a unit or a
 * plain node as the context and reading the effect from units, nodes, lives, money or the log.
 * Most tests write unit files, load a level, put units on the board and execute the event
 * directly. Table-driven tests share one board or load a fresh one per case, and where the board
 * is shared they compare with a figure taken before the event or look at newly made units.
 */
#include "EventsFixture.h"

#include "GeometryUtils.h"
#include "ObjectFactory.h"
#include "game/EventsGame.h"
#include "game/WaveGenerator.h"
#include "game/effects/Fire.h"
#include "game/gameboard/GameBoard.h"
#include "nodes/Node.h"
#include "support/ScoreCounter.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace sw::test {
namespace {

Route lane(std::initializer_list<Point> points) {
    Route route;
    for (const Point& point : points) {
        route.push_back(RoutePoint(point));
    }
    return route;
}

// Folded into [-180, 180).
float signedDegrees(float degrees) {
    // fmod keeps the sign of its first operand, so a negative sum needs one more turn: -240 gives
    // -60, then 300, and comes out as 120.
    float folded = std::fmod(degrees + 180.f, 360.f);
    if (folded < 0) {
        folded += 360;
    }
    return folded - 180;
}

TEST_F(EventsTest, TheSixTypesAreBookedAndAnswerTheEmptyTextForEveryParameter) {
    struct Case {
        const char* element;
        std::vector<const char*> params;
    };
    const Case cases[] = {
        {R"(<createunit units="a,b" radius="5"/>)", {"units", "radius"}},
        {R"(<createwildfire direction="45" action="shoot" parent=".."/>)", {"direction", "action", "parent"}},
        {R"(<areadamage radius="80" sector="90" asunittype="creep"/>)", {"radius", "sector", "asunittype"}},
        {R"(<wavegenerator command="generate" value="stop"/>)", {"command", "value"}},
        {R"(<playerdamage damage="3"/>)", {"damage"}},
        {R"(<killtarget target="ogre"/>)", {"target"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const EventBase::Pointer built = event(c.element);
        ASSERT_TRUE(built);
        for (const char* name : c.params) {
            EXPECT_EQ(built->getParam(name), "") << name;
        }
    }
}

TEST_F(EventsTest, OtherNamesGoToTheBaseButTheKillTargetKeepsItsTarget) {
    struct Case {
        const char* element;
        const char* path;
        std::vector<int> tags;
    };
    // A target goes to the base as a path, except for killtarget, which uses it as a unit name:
    // its path stays empty while its tags, 2, still reach the base.
    const Case cases[] = {
        {R"(<createunit units="a" target="x/y" targettags="3,4"/>)", "x/y", {3, 4}},
        {R"(<createwildfire target="decor" />)", "decor", {}},
        {R"(<areadamage targettags="7"/>)", "", {7}},
        {R"(<wavegenerator target="a"/>)", "a", {}},
        {R"(<playerdamage target="b"/>)", "b", {}},
        {R"(<killtarget target="ogre" targettags="2"/>)", "", {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const EventBase::Pointer built = event(c.element);
        ASSERT_TRUE(built);
        EXPECT_EQ(built->getPathToTarget(), c.path);
        EXPECT_EQ(built->getTagsToTarget(), c.tags);
    }
}

// --- createunit ---

TEST_F(EventsTest, ThreeSpawnsOnACircleAroundTheHolderTakeItsRouteScoreAndRate) {
    writeUnit("splitter", "creep");
    // An event's unit name "runner" finds the file my_myrunner.xml, while put() and named() take
    // the name with its prefix.
    writeUnit("my_myrunner", "creep");
    loadLevel();
    const Route route = lane({Point(300, 100), Point(900, 100)});
    // Holders and spawns of earlier seeds stay on the board, so each pass counts from what was
    // there. The several seeds try several random start angles.
    for (uint64_t seed : {1u, 2u, 3u, 17u, 99u}) {
        SCOPED_TRACE(seed);
        seedRandomness(seed);
        const Unit::Pointer holder = put("splitter", Point(250, 100), route);
        holder->setCost(7);
        holder->setRate(1.5f);
        const std::size_t before = named("my_myrunner").size();
        // Two spawns from this event and three from the next make the five expected. New units go
        // to the end of the board's list, so the three on one circle start at before + 2.
        event(R"(<createunit units="runner,runner" radius="30"/>)")->execute(holder.ptr());
        // Appended: a second "units" adds to the list.
        EventBase::Pointer three = event(R"(<createunit units="runner,runner" radius="30"/>)");
        three->setParam("units", "runner");
        three->execute(holder.ptr());
        const std::vector<Unit::Pointer> spawns = named("my_myrunner");
        ASSERT_EQ(spawns.size(), before + 5);
        std::vector<float> angles;
        for (std::size_t i = before + 2; i < spawns.size(); ++i) {
            const Unit& spawn = *spawns[i];
            const Point offset = spawn.getMover().getPosition() - holder->getPosition();
            EXPECT_NEAR(offset.length(), 30.f, 1e-3);
            angles.push_back(std::atan2(offset.y, offset.x) * 180 / static_cast<float>(M_PI));
            EXPECT_EQ(spawn.getCost(), 7u);
            EXPECT_FLOAT_EQ(spawn.getRate(), 1.5f);
            EXPECT_EQ(spawn.getMover().getRoute().size(), route.size());
            EXPECT_EQ(spawn.getCurrentStateId(), MachineUnit::state_move);
        }
        // The first angle may lie anywhere from -120 up to 120; the rest follow at 360 / 3 = 120
        // degrees. atan2 jumps from 180 to -180, so the differences are folded: 100 followed by
        // -140 differs by -240, which is 120.
        EXPECT_GE(angles[0], -120.f);
        EXPECT_LT(angles[0], 120.f);
        EXPECT_NEAR(signedDegrees(angles[1] - angles[0]), 120.f, 1e-2);
        EXPECT_NEAR(signedDegrees(angles[2] - angles[1]), 120.f, 1e-2);
    }
    EXPECT_TRUE(contentErrors("createunit").empty());
}

TEST_F(EventsTest, OneSpawnNeedsNoRadiusAndStandsOnTheHolder) {
    writeUnit("splitter", "creep");
    writeUnit("my_myrunner", "creep");
    loadLevel();
    const Unit::Pointer holder = put("splitter", Point(400, 100));
    event(R"(<createunit units="runner"/>)")->execute(holder.ptr());
    const std::vector<Unit::Pointer> spawns = named("my_myrunner");
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0]->getMover().getPosition(), Point(400, 100));
    EXPECT_TRUE(contentErrors("createunit").empty());
}

// --- content errors ---

TEST_F(EventsTest, ContentErrorsAreLoggedWithConditionTypeAndContextAndTheEventDoesNothing) {
    writeUnit("splitter", "creep");
    writeUnit("my_myrunner", "creep");
    loadLevel();
    const Unit::Pointer holder = put("splitter", Point(400, 100));
    const IntrusivePtr<NodeExt_> plain = NodeExt_::create();
    plain->setName("banner");
    _host->getObjects()->addChild(plain.ptr());
    // condition is the piece of the failed check that the log must show, and contextName the name
    // expected in brackets before the event's type; a null context leaves the brackets empty.
    struct Case {
        const char* what;
        const char* element;
        NodeExt* context;
        const char* condition;
        const char* contextName;
    };
    // The direction case has no expression to look for, only 0, so it is matched with the
    // punctuation around it. A wave is given in the last case so that the missing unit is what
    // fails, not an empty wave.
    const Case cases[] = {
        {"no names", R"(<createunit radius="30"/>)", holder.ptr(), "_units.empty() == false", "splitter"},
        {"two names, radius 0", R"(<createunit units="runner,runner"/>)", holder.ptr(),
         "_units.size() > 1 ? _radius > 0 : true", "splitter"},
        {"spawn without a unit", R"(<createunit units="runner"/>)", plain.ptr(), "holder", "banner"},
        {"spawn without a context", R"(<createunit units="runner"/>)", nullptr, "context", ""},
        {"fire in a direction none of the four", R"(<createwildfire action="shoot" direction="90"/>)",
         holder.ptr(), ": 0 (", "splitter"},
        {"area damage without a unit", R"(<areadamage radius="80"/>)", plain.ptr(), "holder", "banner"},
        {"wave without a unit",
         R"(<wavegenerator command="generate"><wave name="runner" count="1" healthrate="1"/></wavegenerator>)",
         plain.ptr(), "_unit", "banner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _log.clear();
        const std::size_t units = board().getUnits().size();
        const std::size_t objects = _host->getObjects()->getChildrenCount();
        const std::size_t holderChildren = holder->getChildrenCount();
        const EventBase::Pointer built = event(c.element);
        built->execute(c.context);
        // Four frames make 1 s, time for a wave that had wrongly started to bring on its runner
        // before the units are counted.
        frames(4);
        // The type is the text between the opening bracket and the first space, so each element
        // here needs an attribute: for createunit the space is at 11 and ten letters are taken
        // from 1.
        const std::string type = std::string(c.element).substr(1, std::string(c.element).find(' ') - 1);
        const std::vector<std::string> errors = contentErrors(c.condition);
        ASSERT_EQ(errors.size(), 1u) << (_log.lines().empty() ? "" : _log.lines().back());
        EXPECT_NE(errors[0].find("[" + std::string(c.contextName) + "] " + type), std::string::npos)
            << errors[0];
        EXPECT_EQ(board().getUnits().size(), units);
        EXPECT_EQ(_host->getObjects()->getChildrenCount(), objects);
        EXPECT_EQ(holder->getChildrenCount(), holderChildren);
    }
}

// --- createwildfire ---

TEST_F(EventsTest, AShotSetsTheFourDirectionsBurningBesideTheTargetAndAnyOtherActionLightsIt) {
    writeUnit("decor", "other");
    loadLevel();
    struct Case {
        const char* element;
        // Nodes added to the objects node (the parent "..") and to the target itself.
        std::size_t toParent;
        std::size_t toTarget;
    };
    // A shot in one of the four diagonal directions adds three nodes to the parent and none to the
    // target. Without the action a single node goes to the target itself, although the parent is
    // named here too.
    const Case cases[] = {
        {R"(<createwildfire action="shoot" direction="45" parent=".."/>)", 3, 0},
        {R"(<createwildfire action="shoot" direction="135" parent=".."/>)", 3, 0},
        {R"(<createwildfire action="shoot" direction="225" parent=".."/>)", 3, 0},
        {R"(<createwildfire action="shoot" direction="315" parent=".."/>)", 3, 0},
        {R"(<createwildfire direction="45" parent=".."/>)", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Unit::Pointer target = put("decor", Point(500, 300));
        Node* parent = _host->getObjects();
        // Counted after put(), which has already made the target a child of this node.
        const std::size_t before = parent->getChildrenCount();
        const std::size_t own = target->getChildrenCount();
        event(c.element)->execute(target.ptr());
        EXPECT_EQ(parent->getChildrenCount() - before, c.toParent);
        EXPECT_EQ(target->getChildrenCount() - own, c.toTarget);
    }
    EXPECT_TRUE(contentErrors("createwildfire").empty());
}

// --- areadamage ---

TEST_F(EventsTest, AreaDamageAsACreepHitsTowersInsideTheRadiusAndLeavesTheHolderAsItWas) {
    // Radius 10 is the holder's own and differs from the event's 80, so the check further down can
    // tell that it is back; the sector angle of 45 set below serves the same way.
    writeUnit("golem", "creep", R"(radius="10")", R"(<effects><positive damage="4"/></effects>)");
    writeUnit("gun", "tower");
    writeUnit("my_myrunner", "creep");
    loadLevel();
    const Unit::Pointer golem = put("golem", Point(400, 100));
    golem->setDamageBySectorAngle(45);
    const Unit::Pointer near = put("gun", Point(460, 100));
    // The gun at (460, 100) is 60 away, within 80. This one is off by 100 and 60, about 117, and
    // must stay unhurt; the creep at 20 is in reach but of the wrong type for this event.
    const Unit::Pointer far = put("gun", Point(400 + 100, 100 + 60));
    const Unit::Pointer creep = put("my_myrunner", Point(420, 100));
    event(R"(<areadamage radius="80" asunittype="creep"/>)")->execute(golem.ptr());
    EXPECT_FLOAT_EQ(near->getCurrentHealth(), near->getHealth() - 4);
    EXPECT_FLOAT_EQ(far->getCurrentHealth(), far->getHealth());
    EXPECT_FLOAT_EQ(creep->getCurrentHealth(), creep->getHealth());
    EXPECT_FLOAT_EQ(golem->getRadius(), 10.f);
    EXPECT_EQ(golem->getType(), UnitType::creep);
    EXPECT_FLOAT_EQ(golem->getDamageBySectorAngle(), 45.f);
    EXPECT_FALSE(golem->getDamageBySector());

    // The default, tower, hits the creeps instead.
    event(R"(<areadamage radius="80"/>)")->execute(golem.ptr());
    EXPECT_FLOAT_EQ(creep->getCurrentHealth(), creep->getHealth() - 4);
    // Still the 4 from the first event: the second one left the tower alone.
    EXPECT_FLOAT_EQ(near->getCurrentHealth(), near->getHealth() - 4);
}

TEST_F(EventsTest, TheSectorLimitsAreaDamageOnlyForAHolderWithTheSectorFlag) {
    writeUnit("stomper", "tower", "", R"(<effects><positive damage="1"/></effects>)");
    writeUnit("my_myrunner", "creep");
    loadLevel();
    // The stomper and creeps of the first pass stay where they are, but only the new pair is
    // checked.
    for (bool bySector : {false, true}) {
        SCOPED_TRACE(bySector);
        const Unit::Pointer golem = put("stomper", Point(400, 300));
        golem->setDamageBySector(bySector);
        // Facing right; one creep ahead, one behind.
        golem->getMover().setCurrentAngle(0);
        const Unit::Pointer ahead = put("my_myrunner", Point(440, 300));
        const Unit::Pointer behind = put("my_myrunner", Point(360, 300));
        golem->turn(0);
        ASSERT_EQ(golem->getDirection() == 0 || !bySector, true) << golem->getDirection();
        event(R"(<areadamage radius="80" sector="30"/>)")->execute(golem.ptr());
        EXPECT_FLOAT_EQ(ahead->getCurrentHealth(), ahead->getHealth() - 1);
        // The creep behind stands at 180 degrees, far outside a sector of 30 turned to 0, yet
        // loses 1 when the flag is off.
        EXPECT_FLOAT_EQ(behind->getCurrentHealth(), behind->getHealth() - (bySector ? 0 : 1));
        EXPECT_EQ(golem->getDamageBySector(), bySector);
    }
}

// --- playerdamage ---

TEST_F(EventsTest, PlayerDamageTakesLivesAndANegativeOneGivesThem) {
    writeUnit("keep", "other");
    struct Case {
        const char* element;
        int lives;
    };
    // Lives are written as what is left of the level's 20 and checked as a difference: 17 means
    // -3. With no damage attribute the event takes 1.
    const Case cases[] = {
        {"<playerdamage/>", 19},
        {R"(<playerdamage damage="3"/>)", 17},
        {R"(<playerdamage damage="-2"/>)", 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        loadLevel();
        const int before = ScoreCounter::shared().getMoney(currency::kLives);
        event(c.element)->execute(put("keep", Point(0, 0)).ptr());
        EXPECT_EQ(ScoreCounter::shared().getMoney(currency::kLives) - before, c.lives - 20);
        EXPECT_EQ(_host->callsStartingWith("onPlayerDamaged").size(), 1u);
    }
}

// --- killtarget ---

TEST_F(EventsTest, KillWithoutANameKillsTheCreepTheTowerAimsAtAndThePlayerGetsItsReward) {
    writeUnit("aimer", "tower", R"(maxtargets="1")");
    writeUnit("my_myrunner", "creep");
    loadLevel();
    const Unit::Pointer gun = put("aimer", Point(400, 300));
    const Unit::Pointer aimed = put("my_myrunner", Point(420, 300));
    const Unit::Pointer other = put("my_myrunner", Point(430, 300));
    aimed->setCost(9);
    gun->capture_targets({aimed});
    ASSERT_EQ(gun->get_targets().size(), 1u);
    const int money = ScoreCounter::shared().getMoney(currency::kLevelMoney);
    event("<killtarget/>")->execute(gun.ptr());
    EXPECT_FLOAT_EQ(aimed->getCurrentHealth(), 0.f);
    EXPECT_GT(other->getCurrentHealth(), 0.f);
    // The reward and the onDeathUnit call are looked for after a started wave and one board frame,
    // so the test covers the board's handling of a unit at health 0 as well as the event.
    WaveInfo first;
    first.index = 0;
    board().onStartWave(first);
    board().update(kFrame);
    EXPECT_EQ(ScoreCounter::shared().getMoney(currency::kLevelMoney) - money, 9);
    EXPECT_EQ(_host->callsStartingWith("onDeathUnit my_myrunner").size(), 1u);
}

TEST_F(EventsTest, KillByNameTakesTheFirstBearerAndMissesQuietly) {
    writeUnit("gun", "tower");
    writeUnit("ogre", "creep");
    const IntrusivePtr<NodeExt_> plain = NodeExt_::create();
    struct Case {
        const char* what;
        const char* element;
        bool fromUnit;
        bool firstDies;
    };
    const Case cases[] = {
        {"by name", R"(<killtarget target="ogre"/>)", true, true},
        {"a name no unit bears", R"(<killtarget target="troll"/>)", true, false},
        {"no name, no targets", "<killtarget/>", true, false},
        {"a context that is no unit", R"(<killtarget target="ogre"/>)", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadLevel();
        const Unit::Pointer gun = put("gun", Point(100, 300));
        const Unit::Pointer first = put("ogre", Point(500, 300));
        // The second ogre tells killing the first bearer from killing them all.
        const Unit::Pointer second = put("ogre", Point(520, 300));
        // Both branches of the conditional need one type, hence the cast to NodeExt*. The plain
        // node is no unit, and here that is a quiet miss, unlike for areadamage, which logs it.
        event(c.element)->execute(c.fromUnit ? static_cast<NodeExt*>(gun.ptr()) : plain.ptr());
        EXPECT_EQ(first->getCurrentHealth() == 0, c.firstDies);
        EXPECT_GT(second->getCurrentHealth(), 0.f);
        EXPECT_GT(gun->getCurrentHealth(), 0.f);
    }
    EXPECT_TRUE(contentErrors("killtarget").empty());
}

} // namespace
} // namespace sw::test
