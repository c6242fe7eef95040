#include "HeroFixture.h"

#include <gtest/gtest.h>

namespace sw::test {
namespace {

bool holds(const Hero& hero, const Unit::Pointer& creep) {
    const Unit::Targets& held = hero.getHeldEnemies();
    return std::find(held.begin(), held.end(), creep) != held.end();
}

// Three creeps reach the hero at once: it holds them all, fights the first, lets go of the
// one that leaves its reach and of the rest when it dies.
TEST_F(HeroTest, HoldingAndLettingGo) {
    const Hero::Pointer hero = makeHero({500, 300});
    // The first stands with the hero on its right, inside the melee distance.
    const Unit::Pointer first = makeCreep({445, 300});
    const Unit::Pointer second = makeCreep({450, 330});
    const Unit::Pointer third = makeCreep({460, 270});
    ASSERT_TRUE(hero && first && second && third);

    struct Step {
        const char* name;
        Unit::Targets offered;
        bool killHero;
        std::vector<Unit::Pointer> held;
        std::vector<Unit::Pointer> walking;
    };
    const std::vector<Step> steps = {
        // "maxtargets" 1, yet the list is filled in one step.
        {"three offered at once", {first, second, third}, false, {first, second, third}, {}},
        // Dropped while alive and short of its goal: it walks on.
        {"the third leaves the reach", {first, second}, false, {first, second}, {third}},
        {"the dropped one is not taken back while two are held",
         {first, second, third},
         false,
         {first, second},
         {third}},
        {"the hero dies", {first, second}, true, {}, {first, second, third}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.killHero) {
            hero->setCurrentHealth(0);
            hero->die();
            EXPECT_EQ(hero->getCurrentStateId(), MachineUnit::state_death);
        } else {
            hero->capture_targets(step.offered);
        }
        EXPECT_EQ(hero->getHeldEnemies(), step.held);
        for (const Unit::Pointer& creep : {first, second, third}) {
            const bool walking =
                std::find(step.walking.begin(), step.walking.end(), creep) != step.walking.end();
            EXPECT_EQ(creep->getCurrentStateId(),
                      walking ? MachineUnit::state_move : MachineUnit::state_stop);
            if (walking) {
                EXPECT_TRUE(creep->get_targets().empty());
            }
        }
        if (!step.killHero) {
            // Only the first is fought.
            EXPECT_EQ(hero->get_targets(), Unit::Targets{first});
        }
    }
}

TEST_F(HeroTest, ADeadOrArrivedCreepIsDroppedWhereItIs) {
    const Hero::Pointer hero = makeHero({500, 300}, R"(maxtargets="3")");
    const Unit::Pointer dead = makeCreep({445, 300});
    const Unit::Pointer alive = makeCreep({450, 330});
    ASSERT_TRUE(hero && dead && alive);
    hero->capture_targets({dead, alive});
    ASSERT_EQ(hero->getHeldEnemies().size(), 2u);
    dead->setCurrentHealth(0);
    hero->capture_targets({dead, alive});
    EXPECT_EQ(hero->getHeldEnemies(), Unit::Targets{alive});
    EXPECT_EQ(dead->getCurrentStateId(), MachineUnit::state_stop);
}

// Clearing a unit breaks its reference cycles: a held creep that has the hero as its last
// damager would otherwise keep the hero, and the hero the creep, for ever.
TEST_F(HeroTest, ClearingTheHeroLetsGoOfWhatItHolds) {
    const Hero::Pointer hero = makeHero({500, 300}, R"(maxtargets="3")");
    const Unit::Pointer creep = makeCreep({445, 300});
    ASSERT_TRUE(hero && creep);
    hero->capture_targets({creep});
    ASSERT_EQ(hero->getHeldEnemies(), Unit::Targets{creep});
    const unsigned heldCount = creep->getReferenceCount();
    hero->clear();
    EXPECT_TRUE(hero->getHeldEnemies().empty());
    EXPECT_TRUE(hero->get_targets().empty());
    EXPECT_LT(creep->getReferenceCount(), heldCount);
}

TEST_F(HeroTest, WalkingToTheEnemyAndBack) {
    const Hero::Pointer hero = makeHero({500, 300});
    const Unit::Pointer far = makeCreep({300, 300});
    ASSERT_TRUE(hero && far);
    hero->capture_targets({far});
    ASSERT_TRUE(holds(*hero, far));
    // To one point inside the melee distance on the creep's right.
    EXPECT_EQ(hero->getCurrentStateId(), MachineUnit::state_move);
    const Route& route = hero->getMover().getRoute();
    ASSERT_EQ(route.size(), 2u);
    EXPECT_NEAR(route.back().position.x, far->getPosition().x + 59, 2.001f);
    EXPECT_NEAR(route.back().position.y, far->getPosition().y, 2.001f);
    EXPECT_TRUE(hero->get_targets().empty());
    // On the way it already has its target.
    hero->capture_targets({far});
    EXPECT_EQ(hero->get_targets(), Unit::Targets{far});

    // Nothing in reach: back to the base, unless within 10 points of it.
    struct Case {
        Point at;
        bool walks;
    };
    for (const Case& c :
         {Case{{600, 300}, true}, Case{{505, 300}, false}, Case{{500, 309}, false}, Case{{500, 311}, true}}) {
        SCOPED_TRACE(c.at.y + c.at.x);
        const Hero::Pointer guard = makeHero({500, 300});
        guard->setPosition(c.at);
        guard->stop();
        guard->capture_targets({});
        EXPECT_EQ(guard->getCurrentStateId(), c.walks ? MachineUnit::state_move : MachineUnit::state_stop);
        if (c.walks) {
            EXPECT_NEAR(guard->getMover().getRoute().back().position.x, 500, 2.001f);
            EXPECT_NEAR(guard->getMover().getRoute().back().position.y, 300, 2.001f);
        }
    }
}

TEST_F(HeroTest, NearTheEnemyMeansItsRightSide) {
    const Hero::Pointer hero = makeHero({0, 0});
    const Unit::Pointer creep = makeCreep({0, 0});
    ASSERT_TRUE(hero && creep);
    creep->setPosition({100, 100});
    struct Case {
        Point offset;
        bool near;
    };
    for (const Case& c :
         {Case{{60, 0}, true}, Case{{61, 0}, false}, Case{{50, 28}, true}, Case{{50, -28}, true},
          Case{{40, 30}, false}, Case{{40, -30}, false}, Case{{-30, 0}, false}}) {
        SCOPED_TRACE(c.offset.x * 1000 + c.offset.y);
        hero->setPosition(Point(100, 100) + c.offset);
        EXPECT_EQ(hero->isNearestTarget(*creep), c.near);
    }
}

// The reach is the ellipse around the base and, as for every shooter, around where it stands.
TEST_F(HeroTest, TheReachIsAroundTheBaseAndTheHero) {
    struct Case {
        const char* name;
        Point hero;
        Point creep;
        bool available;
    };
    const std::vector<Case> cases = {
        {"at its base", {500, 300}, {590, 300}, true},
        {"above the base, squashed", {500, 300}, {500, 360}, true},
        {"higher, outside the ellipse", {500, 300}, {500, 370}, false},
        {"near the base, the hero far", {800, 300}, {590, 300}, false},
        {"near the hero, the base far", {650, 300}, {620, 300}, false},
        {"near both", {560, 300}, {590, 300}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Hero::Pointer hero = makeHero({500, 300});
        const Unit::Pointer creep = makeCreep({0, 0});
        ASSERT_TRUE(hero && creep);
        hero->setPosition(c.hero);
        creep->setPosition(c.creep);
        EXPECT_EQ(hero->checkTargetByRadius(creep.ptr()), checkRadiusByEllipse({500, 300}, c.creep, 100));
        EXPECT_EQ(board().checkAvailableTarget(creep.ptr(), hero.ptr()), c.available);
    }
}

TEST_F(HeroTest, RegenerationWhileStandingStopsAtTheMaximum) {
    struct Case {
        const char* attributes;
        float start;
        int frames;
        float end;
    };
    const std::vector<Case> cases = {
        {R"(regeneration="10")", 90, 2, 95},
        {R"(regeneration="10")", 80, 4, 90},
        // Two seconds at 90 of 100: exactly 100.
        {R"(regeneration="10")", 90, 8, 100},
        {"", 90, 8, 90},
        // At 0 the hero is dying: standing does not bring it back.
        {R"(regeneration="10")", 0, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + " " + std::to_string(c.frames));
        const Hero::Pointer hero = makeHero({500, 300}, c.attributes);
        ASSERT_TRUE(hero);
        hero->stop();
        ASSERT_EQ(hero->getCurrentStateId(), MachineUnit::state_stop);
        hero->setCurrentHealth(c.start);
        for (int i = 0; i < c.frames; ++i) {
            hero->update(kFrame);
        }
        EXPECT_FLOAT_EQ(hero->getCurrentHealth(), c.end);
    }
}

TEST_F(HeroTest, TheHeroRevivesAtItsBaseWithTheRefillShown) {
    const Hero::Pointer hero = makeHero({500, 300}, R"(regeneration="10" skill="stonewall")");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->getSkill(), "stonewall");
    std::vector<float> shown;
    hero->observerHealth().add(1, [&](float current, float maximum) {
        EXPECT_EQ(maximum, 100);
        shown.push_back(current);
    });
    board().addUnit(*hero);
    hero->stop();
    WaveInfo first;
    board().onStartWave(first);

    for (int life = 0; life < 2; ++life) {
        SCOPED_TRACE(life);
        hero->setCurrentHealth(0);
        board().update(kFrame);
        ASSERT_EQ(hero->getCurrentStateId(), MachineUnit::state_death);
        shown.clear();
        // Five seconds of death: the display refills by 5 a frame, the health stays 0.
        for (int frame = 1; frame <= 20; ++frame) {
            board().update(kFrame);
            if (frame < 20) {
                EXPECT_EQ(hero->getCurrentHealth(), 0) << frame;
                EXPECT_EQ(board().getUnits().size(), 0u) << frame;
            }
        }
        std::vector<float> refill;
        for (int k = 1; k <= 20; ++k) {
            refill.push_back(5.f * k);
        }
        EXPECT_EQ(shown, refill);
        // Back among the units with full health, at its base.
        EXPECT_EQ(board().getUnits(), std::vector<Unit::Pointer>{Unit::Pointer(hero.ptr())});
        EXPECT_EQ(hero->getCurrentHealth(), 100);
        EXPECT_EQ(hero->getCurrentStateId(), MachineUnit::state_stop);
        EXPECT_EQ(hero->getBasePosition(), Point(500, 300));
        EXPECT_EQ(_host->callsStartingWith("onDeathCanceled").size(), size_t(life + 1));
        // "live" leaves the death a second time while the first is being left: it is not
        // finished twice.
        for (const std::string& line : _log.lines()) {
            EXPECT_EQ(line.find("in a cycle"), std::string::npos) << line;
        }
        // The display follows the health again.
        hero->setCurrentHealth(50);
        EXPECT_EQ(shown.back(), 50);
        hero->setCurrentHealth(100);
    }
}

} // namespace
} // namespace sw::test
