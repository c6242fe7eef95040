/*
 * Exercises how shooters find, keep and hit their targets on a board with an empty level and a map
 * of 1024 by 768. Tests build units from generated description files; make leaves a unit off the
 * board for direct checks, while add also puts it on the board for refreshTargetsForTowers and
 * applyDamageBySector, which walk the board's units in the order they were added. The outcome is
 * read from target lists, health, scores and the calls recorded by the host. Small Unit subclasses
 * narrow the reach or add units in the middle of such a walk. The last tests cover the range
 * indicator.
 */
#include "BoardFixture.h"

#include "GameReset.h"

#include "game/BattleHost.h"
#include "game/unit/UnitHost.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace sw::test {
namespace {

// A landing troop's kind of hook: it only accepts targets left of a line.
class FencedUnit : public Unit {
public:
    bool checkTargetByRadius(const Unit* target) const override { return target->getPositionX() < fence; }
    // At 0 the hook refuses every target at x of 0 or more, so a test has to move the fence before
    // expecting a hit.
    float fence = 0;
};

// Brings a creep onto the board the first time it is handed targets, in its own reach.
class SpawningUnit : public Unit {
public:
    // Runs inside the board's refresh, so the add below changes the list of units while the board
    // is walking it. The base class stores the targets first, and the null check limits this to
    // one creep.
    void capture_targets(const Targets& targets) override {
        Unit::capture_targets(targets);
        if (!spawned) {
            spawned = Unit::create("ini/units/", "spawned.xml");
            spawned->setPosition(getPosition() + Point(10, 0));
            UnitHost::add(*spawned);
        }
    }
    Unit::Pointer spawned;
};

// Brings a creep onto the board, beside itself, the first time it is hurt.
class SpawnOnHit : public Unit {
public:
    Unit::Pointer spawned;

protected:
    // Called while damage is being dealt, so the new creep joins the board during the attacker's
    // walk over the units. The pointer doubles as the mark that it has already happened.
    void on_damage(float) override {
        if (!spawned) {
            spawned = Unit::create("ini/units/", "spawned.xml");
            spawned->setPosition(getPosition() + Point(5, 0));
            UnitHost::add(*spawned);
        }
    }
};

// Starts each test with an empty level and a known map size, so the units on the board are those
// the test adds.
class Targeting : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        writeLevel(0, "<level/>");
        load(0);
        // The margins expected in the tests follow from this size: a target needs x between 5 and
        // 1019 and y between 5 and 763, bounds excluded.
        _host->gameArea = Size(1024, 768);
    }

    // A unit of its own description file; `attributes` are the description's.
    template <class T = Unit>
    IntrusivePtr<T> make(const std::string& name, const std::string& type, const Point& position,
                         const std::string& attributes = "", const std::string& body = "") {
        // The counter makes the name unique: two creeps called "creep" get different files, and
        // the second does not receive the first one's cached description.
        const std::string file = name + std::to_string(_files++) + ".xml";
        // The caller's attributes come after the default health of 10, so a case that passes
        // health="0" gets a dead unit.
        write("ini/units/" + file, "<unit name=\"" + name + "\" unittype=\"" + type + "\" health=\"10\" " +
                                       attributes + ">" + body + "</unit>");
        IntrusivePtr<T> unit = makeAndInit<T>(std::string("ini/units/"), file, nullptr);
        // A non-fatal check, because the fatal kind cannot be used in a function that returns a
        // value; the guard below then keeps the null pointer from being used.
        EXPECT_TRUE(unit) << file;
        if (unit) {
            unit->setPosition(position);
        }
        return unit;
    }
    // Same as make, but the unit also joins the board. The order of these calls is the order in
    // which the board offers targets, which many tests depend on.
    template <class T = Unit>
    IntrusivePtr<T> add(const std::string& name, const std::string& type, const Point& position,
                        const std::string& attributes = "", const std::string& body = "") {
        IntrusivePtr<T> unit = make<T>(name, type, position, attributes, body);
        board().addUnit(*unit);
        return unit;
    }

    // Turns the unit without moving it: the angle is set first, then the mover is given the place
    // where the unit already stands.
    static void face(Unit& unit, unsigned angle) {
        unit.getMover().setCurrentAngle(angle);
        unit.getMover().setLocation(unit.getPosition());
    }

    // The names of the unit's targets, in order.
    static std::vector<std::string> targetsOf(const Unit& unit) {
        std::vector<std::string> names;
        for (const Unit::Pointer& target : unit.get_targets()) {
            names.push_back(target->getName());
        }
        return names;
    }

    // Descriptions are read once per process: every unit gets a file name of its own.
    static inline int _files = 0;
};

using Names = std::vector<std::string>;

// A point at that direction (clockwise from +x, y up) and distance from the center.
Point toward(const Point& center, float degrees, float distance) {
    const float radians = degrees * std::numbers::pi_v<float> / 180;
    return center + Point(distance * std::cos(radians), -distance * std::sin(radians));
}

// The ellipse test weighs the vertical offset 1.5 times. For (90, 80) that gives 90 and 120, a
// length of exactly 150 and so inside a radius of 150; for (90, 81) it gives 90 and 121.5, about
// 151.2, which is outside. The plain circle accepts both.
TEST(TargetingGeometry, ReachIsAnEllipseSquashedUpAndDown) {
    struct Case {
        Point offset;
        float radius;
        bool circle;
        bool ellipse;
    };
    const Point center(400, 300);
    for (const Case& c : std::vector<Case>{
             {{100, 0}, 100, true, true},
             {{-100, 0}, 100, true, true},
             {{100.01f, 0}, 100, false, false},
             {{0, 100}, 100, true, false},
             {{0, -66}, 100, true, true},
             {{0, 66.7f}, 100, true, false},
             // The boundary is inside: 1.5 × 100 = 150 exactly.
             {{0, 100}, 150, true, true},
             {{0, -100.01f}, 150, true, false},
             {{90, 80}, 150, true, true},
             {{90, 81}, 150, true, false},
             {{3, 4}, 5, true, false},
             {{3, 4.01f}, 5, false, false},
             {{0, 0}, 0, true, true},
         }) {
        const Point point = center + c.offset;
        EXPECT_EQ(checkRadius(center, point, c.radius), c.circle) << c.offset.x << "," << c.offset.y;
        // Each check is repeated with the points swapped, since the answer must not depend on
        // which of the two is the center.
        EXPECT_EQ(checkRadius(point, center, c.radius), c.circle) << c.offset.x << "," << c.offset.y;
        EXPECT_EQ(checkRadiusByEllipse(center, point, c.radius), c.ellipse)
            << c.offset.x << "," << c.offset.y;
        EXPECT_EQ(checkRadiusByEllipse(point, center, c.radius), c.ellipse)
            << c.offset.x << "," << c.offset.y;
    }
}

// A target must pass every condition at once: reach, map area, health, side and layer. Each row is
// arranged so that one of them decides, and the row's text is printed when it fails.
TEST_F(Targeting, AvailabilityTakesEveryTest) {
    struct Case {
        const char* what;
        const char* shooterType;
        std::string shooter;
        const char* targetType;
        std::string target;
        Point position;
        bool available;
    };
    const Point at(500, 400);
    // The reach of 100 becomes about 66.7 upwards and downwards, so a creep 66 above is in (66 ×
    // 1.5 = 99) and one 100 above is out.
    const std::string tower = R"(radius="100" maxtargets="1")";
    // A reach far larger than the map, so that in the margin cases the map area alone decides.
    const std::string wide = R"(radius="5000" maxtargets="1")";
    // An empty "allowtargets" and one containing "any" both admit every layer; otherwise the
    // target's layer has to be listed. A creep without a "unitlayer" counts as an earth unit,
    // which is why the sky-only tower refuses it.
    for (const Case& c : std::vector<Case>{
             {"beside, at the reach", "tower", tower, "creep", "", {600, 400}, true},
             {"above, beyond the squashed reach", "tower", tower, "creep", "", {500, 500}, false},
             {"66 above", "tower", tower, "creep", "", {500, 466}, true},
             {"left margin", "tower", wide, "creep", "", {5, 400}, false},
             {"inside the left margin", "tower", wide, "creep", "", {5.01f, 400}, true},
             {"creep walking in at x = 3", "tower", wide, "creep", "", {3, 400}, false},
             {"x = 6", "tower", wide, "creep", "", {6, 400}, true},
             {"right margin", "tower", wide, "creep", "", {1019, 400}, false},
             {"inside the right margin", "tower", wide, "creep", "", {1018.9f, 400}, true},
             {"bottom margin", "tower", wide, "creep", "", {500, 5}, false},
             {"inside the bottom margin", "tower", wide, "creep", "", {500, 6}, true},
             {"top margin", "tower", wide, "creep", "", {500, 763}, false},
             {"inside the top margin", "tower", wide, "creep", "", {500, 762.9f}, true},
             {"outside the map", "tower", wide, "creep", "", {-50, 400}, false},
             {"dead", "tower", tower, "creep", R"(health="0")", {550, 400}, false},
             {"below zero", "tower", tower, "creep", R"(health="-3")", {550, 400}, false},
             {"same side", "tower", tower, "tower", "", {550, 400}, false},
             {"the hero for a tower", "tower", tower, "hero", "", {550, 400}, false},
             {"the hero for a creep's side: creeps never target",
              "creep",
              tower,
              "hero",
              "",
              {550, 400},
              false},
             {"a tower for a creep", "creep", tower, "tower", "", {550, 400}, false},
             {"neutral for a tower", "tower", tower, "other", "", {550, 400}, true},
             {"the base for a hero", "hero", tower, "base", "", {550, 400}, true},
             {"a creep for a landing troop", "desant", tower, "creep", "", {550, 400}, true},
             {"sea creep, earth only",
              "tower",
              tower + R"( allowtargets="earth")",
              "creep",
              R"(unitlayer="sea")",
              {550, 400},
              false},
             {"sea creep, empty list",
              "tower",
              tower + R"( allowtargets="")",
              "creep",
              R"(unitlayer="sea")",
              {550, 400},
              true},
             {"sea creep, any",
              "tower",
              tower + R"( allowtargets="any")",
              "creep",
              R"(unitlayer="sea")",
              {550, 400},
              true},
             {"sea creep, earth and any",
              "tower",
              tower + R"( allowtargets="earth,any")",
              "creep",
              R"(unitlayer="sea")",
              {550, 400},
              true},
             {"sky creep, earth and sky",
              "tower",
              tower + R"( allowtargets="earth,sky")",
              "creep",
              R"(unitlayer="sky")",
              {550, 400},
              true},
             {"earth creep, sky only",
              "tower",
              tower + R"( allowtargets="sky")",
              "creep",
              "",
              {550, 400},
              false},
         }) {
        // Both units are made anew for each row and stay off the board: the check works on the two
        // pointers it is given and does not need them to be listed.
        Unit::Pointer shooter = make("shooter", c.shooterType, at, c.shooter);
        Unit::Pointer target = make("target", c.targetType, c.position, c.target);
        EXPECT_EQ(board().checkAvailableTarget(target.ptr(), shooter.ptr()), c.available) << c.what;
    }
}

TEST_F(Targeting, AvailabilityRefusesMissingUnitsAndTheShooterItself) {
    Unit::Pointer tower = make("tower", "tower", {500, 400}, R"(radius="100" maxtargets="1")");
    Unit::Pointer creep = make("creep", "creep", {550, 400});
    // Shows first that this pair qualifies, so that the refusals below can come only from the null
    // pointer.
    EXPECT_TRUE(board().checkAvailableTarget(creep.ptr(), tower.ptr()));
    EXPECT_FALSE(board().checkAvailableTarget(nullptr, tower.ptr()));
    EXPECT_FALSE(board().checkAvailableTarget(creep.ptr(), nullptr));
    EXPECT_FALSE(board().checkAvailableTarget(tower.ptr(), tower.ptr()));
    // Neutral units are fair game for both sides, so only identity keeps one off itself.
    Unit::Pointer neutral = make("neutral", "other", {500, 400}, R"(radius="100" maxtargets="1")");
    EXPECT_FALSE(board().checkAvailableTarget(neutral.ptr(), neutral.ptr()));
}

// The map area is read from the battle layer at each check, not stored when the level loads:
// widening it from 1024 to 1366 lets in the creep at x = 1100 at once. The margin applies to the
// new size too, so y = 765 is beyond 768 - 5 = 763.
TEST_F(Targeting, TheMapAreaIsTheBattleLayers) {
    Unit::Pointer creep = make("creep", "creep", {1100, 700});
    EXPECT_FALSE(board().checkTargetByArea(*creep));
    _host->gameArea = Size(1366, 768);
    EXPECT_TRUE(board().checkTargetByArea(*creep));
    creep->setPosition(Point(1100, 765));
    EXPECT_FALSE(board().checkTargetByArea(*creep));
}

// The unit's own hook is one more condition on top of the board's. Both creeps are well within the
// reach of 100, at 10 and 30 units, so the fence at 520 alone separates them.
TEST_F(Targeting, TheShootersOwnHookNarrowsItsReach) {
    IntrusivePtr<FencedUnit> troop =
        make<FencedUnit>("troop", "desant", {500, 400}, R"(radius="100" maxtargets="2")");
    troop->fence = 520;
    Unit::Pointer near = make("near", "creep", {510, 400});
    Unit::Pointer far = make("far", "creep", {530, 400});
    EXPECT_TRUE(board().checkAvailableTarget(near.ptr(), troop.ptr()));
    EXPECT_FALSE(board().checkAvailableTarget(far.ptr(), troop.ptr()));
    // The hook widens nothing: the reach still applies.
    troop->fence = 2000;
    // This creep passes the fence at 2000 but stands 150 units away, beyond the reach of 100.
    Unit::Pointer out = make("out", "creep", {650, 400});
    EXPECT_FALSE(board().checkAvailableTarget(out.ptr(), troop.ptr()));
    EXPECT_TRUE(board().checkAvailableTarget(far.ptr(), troop.ptr()));
}

// The sector angle is the limit to each side of the facing, not the full width: with 30, a target
// 20 degrees off is hit and one 31 degrees off is not. Differences wrap around the circle. Facing
// 350, a target at 5 is 15 degrees off and hit, while one at 25 is 35 degrees off and missed.
TEST_F(Targeting, TheSectorIsMeasuredAroundTheCircle) {
    struct Case {
        unsigned facing;
        float direction;
        float angle;
        bool hit;
    };
    const Point at(500, 400);
    // The larger difference between two directions is 180, so an angle of 360 takes in the whole
    // circle, while 179 still misses a target straight behind. The last row checks that a very
    // narrow sector hits a target dead ahead despite rounding in the computed position.
    for (const Case& c : std::vector<Case>{
             {350, 5, 30, true},
             {350, 25, 30, false},
             {0, 350, 30, true},
             {0, 20, 30, true},
             {0, 31, 30, false},
             {0, -29, 30, true},
             {10, 341, 30, true},
             {10, 339, 30, false},
             {90, 62, 30, true},
             {90, 125, 30, false},
             {270, 89, 360, true},
             {0, 180, 360, true},
             {0, 179, 180, true},
             {0, 180, 179, false},
             {180, 0, 179, false},
             {45, 45, 0.5f, true},
         }) {
        Unit::Pointer attacker =
            make("bomb", "tower", at,
                 R"(damagebysector="yes" sectorangle=")" + std::to_string(c.angle) + R"(" radius="200")");
        face(*attacker, c.facing);
        // Makes sure the turn took effect; otherwise the sector rows would be measured from
        // another facing.
        ASSERT_EQ(attacker->getDirection(), static_cast<int>(c.facing));
        Unit::Pointer target = make("creep", "creep", toward(at, c.direction, 100));
        EXPECT_EQ(board().checkTargetBySector(*target, *attacker), c.hit) << c.facing << " " << c.direction;
    }
    // Without the flag the sector does not limit.
    Unit::Pointer plain = make("plain", "tower", at, R"(sectorangle="1")");
    face(*plain, 0);
    // The target stands straight behind, as far from the facing as possible, and still passes a
    // sector of 1 degree because the flag is absent.
    EXPECT_TRUE(board().checkTargetBySector(*make("creep", "creep", toward(at, 180, 50)), *plain));
}

// Covers the two rules of choosing: a target is kept for as long as it stays available, and a free
// slot goes to the available creep that joined the board first. Both creeps are in reach, the
// first at 90 units and the second at 10, so choosing by distance would give the opposite answer.
TEST_F(Targeting, TargetsAreStickyAndTheOldestComeFirst) {
    Unit::Pointer tower = add("tower", "tower", {500, 400}, R"(radius="100" maxtargets="1")");
    Unit::Pointer first = add("first", "creep", {590, 400});
    Unit::Pointer second = add("second", "creep", {510, 400});
    board().refreshTargetsForTowers();
    // Board order, not distance.
    EXPECT_EQ(targetsOf(*tower), Names{"first"});
    // A closer creep does not take the target over while the first stays available.
    Unit::Pointer third = add("third", "creep", {500, 400});
    board().refreshTargetsForTowers();
    EXPECT_EQ(targetsOf(*tower), Names{"first"});
    // Out of reach: the oldest of the rest.
    first->setPosition(Point(700, 400));
    board().refreshTargetsForTowers();
    EXPECT_EQ(targetsOf(*tower), Names{"second"});
    // Back in reach, the first does not return while the second holds.
    first->setPosition(Point(590, 400));
    board().refreshTargetsForTowers();
    EXPECT_EQ(targetsOf(*tower), Names{"second"});
    // Death frees the slot just as leaving the reach does, and the oldest available creep gets it.
    second->setCurrentHealth(0);
    board().refreshTargetsForTowers();
    EXPECT_EQ(targetsOf(*tower), Names{"first"});
}

// With more than one slot, a refresh first drops targets that are no longer available, keeps the
// rest in their order and then fills up from the board. The creeps a, c and d begin 300 units
// away, so only b and e can be chosen at first.
TEST_F(Targeting, TargetsFillUpToTheMaximumAfterTheKeptOnes) {
    Unit::Pointer tower = add("tower", "tower", {500, 400}, R"(radius="100" maxtargets="3")");
    Unit::Pointer a = add("a", "creep", {800, 400});
    Unit::Pointer b = add("b", "creep", {550, 400});
    Unit::Pointer c = add("c", "creep", {800, 400});
    Unit::Pointer d = add("d", "creep", {800, 400});
    Unit::Pointer e = add("e", "creep", {540, 400});
    board().refreshTargetsForTowers();
    EXPECT_EQ(targetsOf(*tower), (Names{"b", "e"}));
    // Now all five are in reach but there are three slots. Although a is older than b and e on the
    // board, it comes after them, because the kept targets go first.
    for (const Unit::Pointer& creep : {a, c, d}) {
        creep->setPosition(Point(520, 400));
    }
    board().refreshTargetsForTowers();
    // The kept ones first in their order, then the board's oldest up to three.
    EXPECT_EQ(targetsOf(*tower), (Names{"b", "e", "a"}));
    b->setCurrentHealth(0);
    board().refreshTargetsForTowers();
    // With b gone, e and a move up and the free slot goes to c, which was added before d.
    EXPECT_EQ(targetsOf(*tower), (Names{"e", "a", "c"}));
    // Content lowering the maximum keeps the first of the kept ones.
    tower->setProperty("maxtargets", "1");
    board().refreshTargetsForTowers();
    EXPECT_EQ(targetsOf(*tower), Names{"e"});
}

// Who may acquire targets depends on the type of unit: towers and heroes do, while a creep gets
// none even with a reach and a maximum of its own. A maximum of 0 leaves a tower without targets.
TEST_F(Targeting, EveryShooterIsRefreshedAndCreepsNeverAcquire) {
    Unit::Pointer creep = add("creep", "creep", {500, 400}, R"(radius="300" maxtargets="3")");
    Unit::Pointer gun = add("gun", "tower", {520, 400}, R"(radius="100" maxtargets="2")");
    Unit::Pointer idle = add("idle", "tower", {480, 400}, R"(radius="100" maxtargets="0")");
    Unit::Pointer hero = add("hero", "hero", {500, 420}, R"(radius="100" maxtargets="1")");
    board().refreshTargetsForTowers();
    EXPECT_TRUE(targetsOf(*creep).empty());
    EXPECT_EQ(targetsOf(*gun), Names{"creep"});
    EXPECT_TRUE(targetsOf(*idle).empty());
    EXPECT_EQ(targetsOf(*hero), Names{"creep"});
    // A creep leaving the map is dropped by everyone.
    creep->setPosition(Point(500, 2));
    board().refreshTargetsForTowers();
    EXPECT_TRUE(targetsOf(*gun).empty());
    EXPECT_TRUE(targetsOf(*hero).empty());
}

// A refresh walks the units that were on the board when it began. The spawner is refreshed first
// and its creep appears within reach of both towers, yet the second tower, whose turn comes after
// that, must not see it until the next refresh.
TEST_F(Targeting, AUnitAddedDuringARefreshWaitsForTheNext) {
    write("ini/units/spawned.xml", R"(<unit name="spawned" unittype="creep" health="10"/>)");
    IntrusivePtr<SpawningUnit> spawner =
        add<SpawningUnit>("spawner", "tower", {500, 400}, R"(radius="100" maxtargets="1")");
    Unit::Pointer later = add("later", "tower", {520, 400}, R"(radius="100" maxtargets="1")");
    board().refreshTargetsForTowers();
    ASSERT_TRUE(spawner->spawned);
    EXPECT_EQ(board().getUnits().back(), spawner->spawned);
    EXPECT_TRUE(targetsOf(*later).empty());
    // No creep existed when the spawner's targets were chosen, so its own list was empty; the
    // empty list was still handed over, and that is what triggered the spawn.
    EXPECT_TRUE(targetsOf(*spawner).empty());
    board().refreshTargetsForTowers();
    EXPECT_EQ(targetsOf(*spawner), Names{"spawned"});
    EXPECT_EQ(targetsOf(*later), Names{"spawned"});
}

// The query tests the squashed reach and nothing else: the side, the type, the health and the map
// area play no part. The creep at 70 above is left out because 70 × 1.5 = 105, while the hero at
// 60 below is in with 90, and the unit at exactly 100 to the side is in.
TEST_F(Targeting, UnitsAroundAPointTakeNoOtherTest) {
    add("tower", "tower", {500, 400});
    add("far", "creep", {500, 470});
    add("dead", "creep", {560, 400}, R"(health="0")");
    add("hero", "hero", {500, 340});
    add("edge", "other", {600, 400});
    // Starts with an entry to show that the results are appended and the vector is not cleared by
    // the query.
    std::vector<Unit::Pointer> found{make("kept", "other", {0, 0})};
    board().getTargetsByRadius(found, Point(500, 400), 100);
    Names names;
    for (const Unit::Pointer& unit : found) {
        names.push_back(unit->getName());
    }
    EXPECT_EQ(names, (Names{"kept", "tower", "dead", "hero", "edge"}));

    // Puts the whole group outside the map. The same four units are still found, so the area has
    // no say here.
    _host->gameArea = Size(100, 100);
    found.clear();
    board().getTargetsByRadius(found, Point(500, 400), 100);
    EXPECT_EQ(found.size(), 4u);
}

// The score for a kill is the victim's full health times its rate plus its armor, divided by the
// killer's level plus 1: (10 × 2 + 4) / (2 + 1) = 8. The 1 keeps a killer of level 0 from dividing
// by zero.
TEST_F(Targeting, ScoreIsFullHealthAndArmorOverTheKillersLevel) {
    Unit::Pointer killer = make("killer", "tower", {0, 0}, R"(level="2")");
    Unit::Pointer victim =
        make("victim", "creep", {0, 0}, R"(health="10")", R"(<effects><positive armor="4"/></effects>)");
    victim->setRate(2);
    // The current health is brought to 0 to show that the score is taken from the full health.
    victim->setCurrentHealth(0);
    board().incrementScores(killer.ptr(), victim.ptr());
    EXPECT_FLOAT_EQ(board().getLevelScores(), 24.f / 3);
    // With either unit missing the total stays as it was, instead of gaining a partial score.
    board().incrementScores(nullptr, victim.ptr());
    board().incrementScores(killer.ptr(), nullptr);
    EXPECT_FLOAT_EQ(board().getLevelScores(), 24.f / 3);
    Unit::Pointer recruit = make("recruit", "tower", {0, 0});
    // A killer without a level counts as level 0 and earns the undivided 24, which is added to the
    // earlier 8.
    board().incrementScores(recruit.ptr(), victim.ptr());
    EXPECT_FLOAT_EQ(board().getLevelScores(), 24.f / 3 + 24);
}

// Area damage selects by sector, reach, side and layer but, unlike targeting, ignores the map
// margin and whether the victim is still alive. The attacker's target list is not consulted
// either, as no refresh takes place.
TEST_F(Targeting, AreaDamageHitsEverythingInTheSector) {
    const Point at(500, 400);
    Unit::Pointer attacker = add(
        "bomb", "tower", at, R"(damagebysector="yes" sectorangle="30" radius="150" effect_on_shoot="blast")",
        R"(<effects><positive damage="4"/></effects>)");
    // Facing 350 with 30 degrees to each side covers directions from 320 to 20, across the 0 line.
    // Directions 5, 340 and 0 are inside, and 25 is 35 degrees off and outside.
    face(*attacker, 350);
    // Beyond the map's margin, across the 0° line, and dead already: all of them are hit.
    Unit::Pointer outside = add("outside", "creep", Point(2, 400));
    Unit::Pointer across = add("across", "creep", toward(at, 5, 100));
    Unit::Pointer below = add("below", "creep", toward(at, 340, 120));
    Unit::Pointer dead = add("dead", "creep", toward(at, 0, 50));
    dead->setCurrentHealth(0);
    Unit::Pointer wide = add("wide", "creep", toward(at, 25, 100));
    // Straight ahead in the sector but 1 unit beyond the radius of 150, so the distance alone
    // spares it.
    Unit::Pointer far = add("far", "creep", toward(at, 0, 151));
    Unit::Pointer friendly = add("friend", "tower", toward(at, 0, 50));
    Unit::Pointer sky = add("sky", "creep", toward(at, 0, 60), R"(unitlayer="sky")");
    // Drops the calls recorded while the level was loaded and the units were added.
    _host->calls.clear();
    board().applyDamageBySector(*attacker);
    // The effects come in board order, one for each unit hit, and carry the text of
    // "effect_on_shoot".
    EXPECT_EQ(_host->callsStartingWith("createEffect"),
              (Names{"createEffect bomb>across blast", "createEffect bomb>below blast",
                     "createEffect bomb>dead blast", "createEffect bomb>sky blast"}));
    EXPECT_FLOAT_EQ(across->getCurrentHealth(), 6);
    EXPECT_FLOAT_EQ(below->getCurrentHealth(), 6);
    // Health is not clamped at zero: a unit that is already dead goes from 0 to -4.
    EXPECT_FLOAT_EQ(dead->getCurrentHealth(), -4);
    EXPECT_FLOAT_EQ(wide->getCurrentHealth(), 10);
    EXPECT_FLOAT_EQ(far->getCurrentHealth(), 10);
    EXPECT_FLOAT_EQ(friendly->getCurrentHealth(), 10);
    EXPECT_FLOAT_EQ(outside->getCurrentHealth(), 10);
    // The dead one was credited: full health 10 over level 0 + 1.
    EXPECT_FLOAT_EQ(board().getLevelScores(), 10);

    // Brings the creep at x = 2 within 98 units. It has to be faced as well, since it now lies in
    // direction 180.
    attacker->setPosition(Point(100, 400));
    face(*attacker, 180);
    _host->calls.clear();
    board().applyDamageBySector(*attacker);
    EXPECT_EQ(_host->callsStartingWith("createEffect"), Names{"createEffect bomb>outside blast"});
    EXPECT_FLOAT_EQ(outside->getCurrentHealth(), 6);
}

// The sector covers the full circle and both creeps are in reach, so the allowed layers alone
// spare the sea creep.
TEST_F(Targeting, AreaDamageRespectsTheAllowedLayers) {
    Unit::Pointer attacker =
        add("bomb", "tower", {500, 400},
            R"(damagebysector="yes" sectorangle="360" radius="150" allowtargets="earth")",
            R"(<effects><positive damage="4"/></effects>)");
    face(*attacker, 0);
    Unit::Pointer sea = add("sea", "creep", {450, 400}, R"(unitlayer="sea")");
    Unit::Pointer earth = add("earth", "creep", {500, 350});
    _host->calls.clear();
    board().applyDamageBySector(*attacker);
    // The text ends in a space because the attacker has no "effect_on_shoot" and the effect's name
    // is empty.
    EXPECT_EQ(_host->callsStartingWith("createEffect"), Names{"createEffect bomb>earth "});
    EXPECT_FLOAT_EQ(sea->getCurrentHealth(), 10);
}

// A hit on a unit that is already dead counts as another kill, so two attackers striking the same
// creep are both credited.
TEST_F(Targeting, TwoAreaHitsThatBothKillCreditTwice) {
    const std::string attributes = R"(level="1" damagebysector="yes" sectorangle="360" radius="150")";
    const std::string effects = R"(<effects><positive damage="20"/></effects>)";
    Unit::Pointer first = add("first", "tower", {500, 400}, attributes, effects);
    Unit::Pointer second = add("second", "tower", {520, 400}, attributes, effects);
    Unit::Pointer creep =
        add("creep", "creep", {510, 400}, "", R"(<effects><positive armor="50"/></effects>)");
    board().applyDamageBySector(*first);
    EXPECT_FLOAT_EQ(creep->getCurrentHealth(), 0);
    board().applyDamageBySector(*second);
    // Against this armor each hit of 20 takes 10 health: from 10 to 0 with the first, then on to
    // -10 with the second.
    EXPECT_FLOAT_EQ(creep->getCurrentHealth(), -10);
    // (10 + 50) / (1 + 1), once per hit.
    EXPECT_FLOAT_EQ(board().getLevelScores(), 60);
    // Each attacker counts its kill; the first hit also through the victim's last damager.
    EXPECT_EQ(first->getFrags(), 2u);
    EXPECT_EQ(second->getFrags(), 1u);
}

// The damage goes over a snapshot of the board. If it walked the live list, a creep added by a hit
// could be struck by the same blast, or the walk could go on through storage that has been
// released.
TEST_F(Targeting, AreaDamageWalksTheUnitsAsTheyWereWhenItBegan) {
    write("ini/units/spawned.xml", R"(<unit name="spawned" unittype="creep" health="10"/>)");
    Unit::Pointer attacker =
        add("bomb", "tower", {500, 400}, R"(damagebysector="yes" sectorangle="360" radius="150")",
            R"(<effects><positive damage="4"/></effects>)");
    // The first creep hit brings another on; the board's storage is full, so that moves it.
    IntrusivePtr<SpawnOnHit> splitter = add<SpawnOnHit>("splitter", "creep", {490, 400});
    std::vector<Unit::Pointer> creeps;
    // Adds creeps until the vector's size equals its capacity, so that the next unit forces a
    // reallocation. The loop body runs at least once, which leaves units to be hit after the
    // splitter.
    do {
        creeps.push_back(add("creep", "creep", {510, 400}));
    } while (board().getUnits().size() != board().getUnits().capacity());
    _host->calls.clear();
    board().applyDamageBySector(*attacker);
    ASSERT_TRUE(splitter->spawned);
    EXPECT_EQ(board().getUnits().back(), splitter->spawned);
    // The new creep appears 5 units from the splitter, well inside the area, so its full health
    // shows that it was left out of the walk.
    EXPECT_FLOAT_EQ(splitter->spawned->getCurrentHealth(), 10);
    // One effect for each creep of the loop and one for the splitter; a hit on the new creep would
    // make it one more.
    EXPECT_EQ(_host->callsStartingWith("createEffect").size(), creeps.size() + 1);
    for (const Unit::Pointer& creep : creeps) {
        EXPECT_FLOAT_EQ(creep->getCurrentHealth(), 6);
    }
}

// The indicator is a single sprite that is created or moved by showRadius and detached by
// hideRadius. Hiding it before it was ever shown has to be harmless.
TEST_F(Targeting, TheRangeIndicatorIsOneSpriteAboveTheBattle) {
    EXPECT_TRUE(radiusTowerIsHiden());
    hideRadius();
    EXPECT_TRUE(radiusTowerIsHiden());
    showRadius(Point(300, 200), 150);
    EXPECT_FALSE(radiusTowerIsHiden());
    const std::vector<Node*>& children = _host->getObjects()->getChildren();
    ASSERT_FALSE(children.empty());
    // The sprite was added last, so it is taken from the end of the children; the later checks
    // compare against this same pointer.
    Node* sprite = children.back();
    EXPECT_EQ(sprite->getLocalZOrder(), 99999);
    EXPECT_EQ(sprite->getPosition(), Point(300, 200));
    // Shown again elsewhere, it moves rather than multiplies.
    const std::size_t count = children.size();
    showRadius(Point(50, 60), 90);
    EXPECT_EQ(_host->getObjects()->getChildren().size(), count);
    EXPECT_EQ(_host->getObjects()->getChildren().back(), sprite);
    EXPECT_EQ(sprite->getPosition(), Point(50, 60));
    hideRadius();
    EXPECT_TRUE(radiusTowerIsHiden());
    // Hiding takes the sprite out of the scene instead of just making it invisible. Reading it
    // here relies on it outliving its removal from the parent.
    EXPECT_EQ(sprite->getParent(), nullptr);
    EXPECT_EQ(_host->getObjects()->getChildren().size(), count - 1);
}

// The indicator is shared and not owned by one battle, so the game's reset has to detach it, or it
// would remain among the objects of a battle that is over.
TEST_F(Targeting, TheGamesResetDropsTheRangeIndicator) {
    showRadius(Point(300, 200), 150);
    ASSERT_FALSE(radiusTowerIsHiden());
    const std::size_t shown = _host->getObjects()->getChildrenCount();
    resetGame();
    EXPECT_TRUE(radiusTowerIsHiden());
    EXPECT_EQ(_host->getObjects()->getChildrenCount(), shown - 1);
    // No battle: nothing to show it on.
    showRadius(Point(300, 200), 150);
    EXPECT_TRUE(radiusTowerIsHiden());
}

} // namespace
} // namespace sw::test
