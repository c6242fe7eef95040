// The hit at arrival: steering, hit or miss, the shooter's damage block as it is at impact,
// kill credit, sticking into the target, and the bullet leaving the board by itself.
#include "BulletFixture.h"

#include "base/AutoreleasePool.h"
#include "base/Ref.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw::test {
namespace {

// The aim point decides where the bullet lands, and the hit test then asks where the runner is.
// With steering the aim is read again in each update; without it the aim stays at the launch
// position, so the same flight ends in a miss.
TEST_F(BulletTest, SteeringFollowsAMovingTargetAndAFixedAimIsLeftBehind) {
    for (const bool steering : {false, true}) {
        SCOPED_TRACE(steering ? "steering" : "fixed aim");
        const Unit::Pointer gun = shooter(30);
        const Unit::Pointer runner = target(Point(100, 0));
        const std::string path =
            writeBullet("rocket", std::string(R"(radius="10" velocity="200" steering=")") +
                                      (steering ? "yes" : "no") + "\"");
        const MarkingBullet::Pointer bullet = fire(path, gun.ptr(), runner.ptr(), Point(0, 0));
        ASSERT_TRUE(bullet);
        // The creep runs up 8 points a frame, the rocket flies 50. (A creep that moves more than
        // the radius in a frame is never found within it by a steering bullet that lands on its aim.)
        int frame = 0;
        // The limit of 40 frames ends the loop for a bullet that never arrives; the state check
        // after it then fails instead of the test hanging.
        while (bullet->getCurrentStateId() == MachineUnit::state_readyfire && frame < 40) {
            ++frame;
            // The runner moves before the bullet is updated, so a steering bullet must take up the
            // new position within the same frame.
            runner->setPosition(Point(100, 8.f * frame));
            bullet->update(0.25f);
            EXPECT_EQ(bullet->getAimPoint(), steering ? runner->getPosition() : Point(100, 0));
        }
        ASSERT_EQ(bullet->getCurrentStateId(), MachineUnit::state_death);
        if (steering) {
            EXPECT_LT(bullet->getPosition().distance(runner->getPosition()), 10);
            EXPECT_EQ(runner->getCurrentHealth(), 70);
            EXPECT_EQ(bullet->count("on_die"), 1);
        } else {
            EXPECT_EQ(frame, 3) << "two steps to the launch point, then the arrival";
            EXPECT_EQ(bullet->getPosition(), Point(100, 0));
            // By frame 3 the runner is at (100, 24), well outside the radius of 10 around the
            // landing point.
            EXPECT_EQ(runner->getCurrentHealth(), 100) << "arrived where the creep was: a miss";
            EXPECT_EQ(bullet->count("on_die"), 0) << "a miss plays no impact";
            EXPECT_TRUE(bullet->getShooter()) << "nothing happened, nothing was released";
        }
        runner->removeFromParent();
        gun->removeFromParent();
    }
}

// `directHit` and `impact` are separate because damage by sector has an impact without the bullet
// itself taking health from the target.
struct HitCase {
    const char* name;
    Point moved;    // the target's move between launch and arrival
    bool bySector;  // the shooter damages by sector
    bool released;  // shooter and target were released before arrival
    bool directHit; // the target lost health
    bool impact;    // "on_die" ran and the type became the shooter's
};

// The moves are measured from the body part at (50, 20), where the bullet lands, so the length of
// `moved` is the distance that the hit test sees: 9.9 is below 10 and hits, 10 is not and misses.
const HitCase kHitCases[] = {
    {"arrives on the target", Point(0, 0), false, false, true, true},
    {"just inside the radius", Point(9.9f, 0), false, false, true, true},
    {"exactly the radius away: the hit test is strict", Point(0, -10), false, false, false, false},
    {"far off", Point(60, 60), false, false, false, false},
    {"far off but by sector: the board deals the damage", Point(60, 60), true, false, false, true},
    {"released before arrival", Point(0, 0), false, true, false, false},
};

// Checks what an arrival leaves behind. An impact plays "on_die", gives the bullet the shooter's
// type, takes its health to 0 and releases the shooter; a miss does none of these. With a shooter
// that damages by sector, distance does not matter.
TEST_F(BulletTest, HitWithinTheRadiusOrBySectorMissOtherwise) {
    for (const HitCase& row : kHitCases) {
        SCOPED_TRACE(row.name);
        // The host keeps its record over the whole test, so it is emptied here for the counts
        // below to belong to one row.
        _host.calls.clear();
        const Unit::Pointer gun = shooter(30);
        gun->setDamageBySector(row.bySector);
        gun->setDamageBySectorAngle(90);
        const Unit::Pointer runner = target(Point(50, 0), {"body:0x20"});
        const std::string path = writeBullet(
            "rocket", R"(radius="10" velocity="100" bodypart="body" effect_on_shoot="type:bullet")");
        // The body part is 100 above the start and a step is 100 · 0.25 = 25, so the fourth step
        // ends exactly on the aim. Stopping short would blur the rows that sit at the edge of the
        // radius.
        const MarkingBullet::Pointer bullet = fire(path, gun.ptr(), runner.ptr(), Point(50, -80));
        ASSERT_TRUE(bullet);
        EXPECT_EQ(bullet->getDamageBySector(), row.bySector) << "copied from the shooter";
        EXPECT_EQ(bullet->getDamageBySectorAngle(), 90);
        runner->setPosition(runner->getPosition() + row.moved);
        // Clearing the bullet in flight drops its shooter and target. It still flies to its aim
        // and dies there, but has nobody left to damage.
        if (row.released) {
            bullet->clear();
        }
        ASSERT_GT(flyUntilDeath(*bullet, 0.25f), 0);
        EXPECT_EQ(runner->getCurrentHealth(), row.directHit ? 70.f : 100.f);
        EXPECT_EQ(bullet->count("on_die"), row.impact ? 1 : 0);
        EXPECT_EQ(bullet->getType(), row.impact ? UnitType::tower : UnitType::bullet);
        EXPECT_EQ(_host.count("applyDamageBySector rocket"), row.bySector ? 1 : 0);
        EXPECT_EQ(_host.count("createEffect rocket>runner type:bullet"), row.directHit ? 1 : 0)
            << "the bullet's own shot effect, from the bullet";
        EXPECT_EQ(bullet->getCurrentHealth(), row.impact ? 0.f : 1.f);
        // A hit releases the shooter, and the cleared bullet had none left, so only a plain miss
        // still holds one here.
        EXPECT_EQ(bool(bullet->getShooter()), !row.impact && !row.released) << "released after a hit";
        runner->removeFromParent();
        gun->removeFromParent();
    }
}

// The spread shifts where the bullet lands, up to 20 to either side, while the hit test measures
// to the body part itself. An aim 9 beside the body therefore hits and one 12 beside it misses.
TEST_F(BulletTest, HitTestMeasuresToTheBodyPartWithoutTheSpread) {
    // A damage of 1 lets the runner live through the 40 shots with at least 60 of its 100 health,
    // so that a hit always shows as a loss of health.
    const Unit::Pointer gun = shooter(1);
    const Unit::Pointer runner = target(Point(200, 0), {"body:0x30", "random_bullet:40x0"});
    const std::string path = writeBullet("rocket", R"(radius="10" velocity="1000" bodypart="body")");
    seedRandomness(11);
    int hits = 0;
    int misses = 0;
    for (int i = 0; i < 40; ++i) {
        // A step of 1000 · 0.25 = 250 covers the distance of about 130 at once, so the bullet
        // stands on its aim when tested and its distance to the body is just the sideways offset.
        const MarkingBullet::Pointer bullet = fire(path, gun.ptr(), runner.ptr(), Point(200, -100));
        ASSERT_TRUE(bullet);
        const float off = std::abs(bullet->getAimOffset().x);
        const float before = runner->getCurrentHealth();
        ASSERT_GT(flyUntilDeath(*bullet, 0.25f), 0);
        const bool hit = runner->getCurrentHealth() < before;
        EXPECT_EQ(hit, off < 10) << "aimed " << off << " beside the body";
        (hit ? hits : misses) += 1;
    }
    EXPECT_GT(hits, 0);
    EXPECT_GT(misses, 0) << "a spread of ±20 against a radius of 10 misses about half the time";
    // The loop stops updating a bullet when its death begins, so none has left by itself; the
    // board discards them here.
    board().clear();
}

TEST_F(BulletTest, DamageIsTheShootersAtImpact) {
    const Unit::Pointer gun = shooter(5);
    const Unit::Pointer runner = target(Point(100, 0));
    const std::string path = writeBullet("shell", R"(radius="10" velocity="100")");
    const MarkingBullet::Pointer bullet = fire(path, gun.ptr(), runner.ptr(), Point(0, 0));
    ASSERT_TRUE(bullet);
    // One step of 25 puts the bullet in flight before the gun changes, so values copied at launch
    // would show up below as the old damage of 5.
    bullet->update(0.25f);
    // The gun is upgraded or geared up while the shell flies.
    gun->getEffect().setDamage(40);
    gun->getEffect().setFireRate(2);
    gun->getEffect().setFireTime(3);
    ASSERT_GT(flyUntilDeath(*bullet, 0.25f), 0);
    EXPECT_EQ(runner->getCurrentHealth(), 60);
    // The fire rate of 2 times the fire time of 3, both set on the gun after the launch.
    EXPECT_EQ(runner->getEffect().getFireAccumulator(), 6);
    EXPECT_EQ(runner->getEffect().getExtendedDamageRate(), 2);
    EXPECT_EQ(bullet->getEffect().getDamage(), 40) << "the block was copied into the bullet";
    EXPECT_EQ(runner->getLastDamager(), bullet.ptr()) << "the bullet hit, on the gun's behalf";
}

// `health` is what the target has before a hit of 10 damage, and `frags` is the credit the gun
// must have afterwards.
struct FragCase {
    const char* name;
    float health;
    int frags;
};

// Two separate events give credit: the health dropping to 0, and a hit after which the target is
// dead. From 10 health both happen; from 0 the health has nowhere to drop, so just the second
// counts.
TEST_F(BulletTest, KillCreditGoesToTheShooterTwiceForAKill) {
    const FragCase kCases[] = {
        {"a wound", 100, 0},
        {"a kill: the health going to 0, and the hit that killed", 10, 2},
        {"a target already dead: only the hit's credit", 0, 1},
    };
    for (const FragCase& row : kCases) {
        SCOPED_TRACE(row.name);
        const Unit::Pointer gun = shooter(10);
        const Unit::Pointer runner = target(Point(30, 0));
        // Set after the unit is built, because its description gives it 100 health.
        runner->setCurrentHealth(row.health);
        const std::string path = writeBullet("shell", R"(radius="10" velocity="100")");
        const MarkingBullet::Pointer bullet = fire(path, gun.ptr(), runner.ptr(), Point(0, 0));
        ASSERT_TRUE(bullet);
        ASSERT_GT(flyUntilDeath(*bullet, 0.25f), 0);
        EXPECT_EQ(gun->getFrags(), unsigned(row.frags));
        EXPECT_EQ(bullet->getFrags(), 0u) << "the bullet keeps no credit of its own";
        runner->removeFromParent();
        gun->removeFromParent();
    }

    // The second half calls `incFrag` directly on a bullet that is never updated, to show where
    // credit goes before and after the shooter is released.
    const Unit::Pointer gun = shooter(10);
    const Unit::Pointer runner = target(Point(300, 0));
    const MarkingBullet::Pointer bullet =
        fire(writeBullet("shell", R"(radius="10" velocity="100")"), gun.ptr(), runner.ptr(), Point(0, 0));
    bullet->incFrag();
    EXPECT_EQ(gun->getFrags(), 1u) << "forwarded while the shooter is held";
    bullet->clear();
    bullet->incFrag();
    EXPECT_EQ(gun->getFrags(), 1u) << "and lost once it is released";
}

// `bulletNode` says whether the target gets a child named "bullet_node", which a stuck bullet
// prefers as its parent over the target itself.
struct StuckCase {
    const char* name;
    const char* stuck;
    bool bulletNode;
    const char* holder; // the bullet's parent after the hit
};

// Moving to another parent changes the coordinates that a position is read in, so the bullet's
// position must be converted to stay in the same place on screen. The offset, scale and rotation
// of the nodes make a missing conversion visible.
TEST_F(BulletTest, StuckBulletMovesIntoTheTargetKeepingItsPlaceOnScreen) {
    const StuckCase kCases[] = {
        {"into the bullet node", "yes", true, "bullet_node"},
        {"into the target without one", "yes", false, "runner"},
        {"not stuck: stays in the battle's objects", "no", true, "objects"},
    };
    for (const StuckCase& row : kCases) {
        SCOPED_TRACE(row.name);
        const Unit::Pointer gun = shooter(1);
        const Unit::Pointer runner = target(
            Point(300, 200), {"body:0x20"},
            row.bulletNode
                ? R"(<children><node name="bullet_node" type="node" pos="10x30" scale="0.5x0.5"/></children>)"
                : "");
        ASSERT_EQ(runner->getChildByName("bullet_node") != nullptr, row.bulletNode);
        // Scale and rotation are set before the shot, yet the aim remains the runner's position
        // plus the plain (0, 20): the body offset is not scaled or turned.
        runner->setScale(2);
        runner->setRotation(30);
        const std::string path =
            writeBullet("rocket", std::string(R"(radius="12" velocity="500" bodypart="body" stuck=")") +
                                      row.stuck + "\"");
        const MarkingBullet::Pointer bullet = fire(path, gun.ptr(), runner.ptr(), Point(290, 0));
        ASSERT_TRUE(bullet);
        // The aim is about 220.2 away and a step is 50: four steps leave 20.2, more than the
        // radius of 12, the fifth lands, and the sixth update finds the arrival. The loop stops
        // there, before the death can run out.
        for (int frame = 0; frame < 10 && bullet->getCurrentStateId() == MachineUnit::state_readyfire;
             ++frame) {
            bullet->update(0.1f);
        }
        ASSERT_EQ(bullet->getCurrentStateId(), MachineUnit::state_death);
        const Point landed = objects().convertToWorldSpace(Point(300, 220));
        ASSERT_TRUE(bullet->getParent());
        EXPECT_EQ(bullet->getParent()->getName(), row.holder);
        // Converted through whichever node holds the bullet now, so the three rows can be compared
        // with the same landing point.
        const Point onScreen = bullet->getParent()->convertToWorldSpace(bullet->getPosition());
        EXPECT_NEAR(onScreen.x, landed.x, 1e-3f);
        EXPECT_NEAR(onScreen.y, landed.y, 1e-3f);
        // A stuck bullet gets a fixed order within its new parent; a free one keeps the map's
        // order of 0 - 220.
        EXPECT_EQ(bullet->getLocalZOrder(), std::string(row.stuck) == "yes" ? Bullet::kStuckZOrder : -220);

        // Half a second later its death ends and it leaves whatever holds it.
        for (int frame = 0; frame < 6; ++frame) {
            bullet->update(0.1f);
        }
        EXPECT_EQ(bullet->getParent(), nullptr);
        EXPECT_EQ(bullet->count("on_die_finish"), 1);
        runner->removeFromParent();
        gun->removeFromParent();
    }
}

// Four bullets that end in different ways are flown together, and the records of the host and the
// battle must show one removal for each. It also checks that a bullet already gone can be cleared
// and updated again without effect.
TEST_F(BulletTest, EveryBulletLeavesTheBoardAndTheBattleExactlyOnceHitOrMiss) {
    const Unit::Pointer gun = shooter(20);
    const Unit::Pointer runner = target(Point(100, 0), {"body:0x10"},
                                        R"(<children><node name="bullet_node" type="node"/></children>)");
    const std::string path = writeBullet("shell", R"(radius="10" velocity="200" bodypart="body")", 0.5f);
    const std::string stuck =
        writeBullet("rocket", R"(radius="10" velocity="200" bodypart="body" stuck="yes")", 0.75f);
    // `path` is a reference to one of the two strings above, which outlive the array.
    struct Shot {
        const char* name;
        const std::string& path;
        Point start;
    };
    const Shot shots[] = {
        {"hit", path, Point(0, 10)},
        {"stuck", stuck, Point(0, 10)},
        {"released", path, Point(0, 10)},
        {"miss", path, Point(0, 60)},
    };
    std::vector<MarkingBullet::Pointer> bullets;
    for (const Shot& shot : shots) {
        // The miss is aimed where the runner was before it moved.
        runner->setPosition(Point(100, std::string(shot.name) == "miss" ? -100 : 0));
        bullets.push_back(fire(shot.path, gun.ptr(), runner.ptr(), shot.start));
        ASSERT_TRUE(bullets.back());
        // The host and the battle record calls by name. Two descriptions serve four shots, so each
        // bullet is renamed to tell its removal from the others.
        bullets.back()->setName(shot.name);
    }
    // Back at the start, the body is at (100, 10), while the last bullet flies to (100, -90) and
    // lands 100 away from it.
    runner->setPosition(Point(100, 0));
    // Only the bullets count as the board's units here; the gun and the runner stand in the battle
    // without being among them.
    EXPECT_EQ(board().getUnits().size(), 4u);
    bullets[2]->clear();

    // Twelve updates of 0.25 s are more than needed: the hits arrive on the third and the miss on
    // the fifth, followed by 0.5 or 0.75 s of death. The spare updates show that a stopped bullet
    // does not leave twice.
    for (int frame = 0; frame < 12; ++frame) {
        for (const MarkingBullet::Pointer& bullet : bullets) {
            bullet->update(0.25f);
        }
    }
    for (const MarkingBullet::Pointer& bullet : bullets) {
        const std::string& name = bullet->getName();
        SCOPED_TRACE(name);
        EXPECT_EQ(bullet->getCurrentStateId(), MachineUnit::state_stop);
        EXPECT_EQ(bullet->count("on_die_finish"), 1);
        EXPECT_EQ(_host.count("eraseUnit " + name + " true"), 1);
        EXPECT_EQ(_host.count("eraseUnit " + name + " false"), 0);
        EXPECT_EQ(_host.count("death " + name), 0) << "the board's death of the dying is not asked";
        EXPECT_EQ(_battle->callsStartingWith("removeObject " + name).size(), 1u);
        EXPECT_EQ(bullet->getParent(), nullptr);
        EXPECT_EQ(bullet->getShooter(), nullptr) << "nothing held once gone";
        EXPECT_EQ(bullet->getTargetUnit(), nullptr);
    }
    EXPECT_EQ(bullets[0]->count("on_die"), 1);
    EXPECT_EQ(bullets[1]->count("on_die"), 1);
    EXPECT_EQ(bullets[2]->count("on_die"), 0);
    EXPECT_EQ(bullets[3]->count("on_die"), 0);
    // Two of the four shots hit for 20 each, the plain one and the stuck one: 100 - 40.
    EXPECT_EQ(runner->getCurrentHealth(), 60);
    EXPECT_TRUE(board().getUnits().empty());
    // The stuck bullet had moved into this node, so it must have left here as well as the board.
    EXPECT_EQ(runner->getChildByName("bullet_node")->getChildrenCount(), 0u);

    // Discarding them again (the board's clear) removes nothing a second time.
    for (const MarkingBullet::Pointer& bullet : bullets) {
        bullet->clear();
        bullet->update(0.25f);
    }
    board().clear();
    for (const MarkingBullet::Pointer& bullet : bullets) {
        EXPECT_EQ(bullet->count("on_die_finish"), 1);
        EXPECT_EQ(_battle->callsStartingWith("removeObject " + bullet->getName()).size(), 1u);
    }
    EXPECT_TRUE(_battle->callsStartingWith("onDeathUnit").empty());
}

// Shooter, target and bullet hold one another while the bullet flies; once its death has
// ended none of them keeps another alive.
TEST_F(BulletTest, NothingIsKeptAliveOnceTheBulletsAreGone) {
    // Written once: every document read stays cached with what was read from it.
    write("ini/units/keepgun.xml",
          R"(<unit name="gun" unittype="tower"><effects><positive damage="5"/></effects></unit>)");
    // A fixed file name is used on purpose: a new description for each volley would add to the
    // cache and raise the count of live objects.
    write("ini/units/keeprunner.xml",
          R"(<unit name="runner" health="100"><paramcollection><body value="0x10"/>
        </paramcollection><children><node name="bullet_node" type="node"/></children></unit>)");
    const std::string hit = writeBullet("shell", R"(radius="10" velocity="200" bodypart="body")");
    const std::string stuck =
        writeBullet("rocket", R"(radius="10" velocity="200" bodypart="body" stuck="yes")");
    // The handles are local to the lambda, so after it returns an object lives on only if
    // something else still holds it, such as a bullet and a unit holding each other.
    auto volley = [&] {
        const Unit::Pointer gun = Unit::create("ini/units", "keepgun.xml");
        const Unit::Pointer runner = Unit::create("ini/units", "keeprunner.xml");
        objects().addChild(gun.ptr());
        objects().addChild(runner.ptr());
        runner->setPosition(Point(100, 0));
        std::vector<Bullet::Pointer> bullets{fire(hit, gun.ptr(), runner.ptr(), Point(0, 0)),
                                             fire(stuck, gun.ptr(), runner.ptr(), Point(0, 0))};
        runner->setPosition(Point(100, 200));
        // Aimed while the runner stood at (100, 200), so this one misses. A miss does not release
        // its units on impact and has to do so when its death ends.
        bullets.push_back(fire(hit, gun.ptr(), runner.ptr(), Point(0, 0)));
        runner->setPosition(Point(100, 0));
        for (int frame = 0; frame < 12; ++frame) {
            for (const Bullet::Pointer& bullet : bullets) {
                bullet->update(0.25f);
            }
        }
        // Two hits of 5 damage; the third shot adds nothing.
        EXPECT_EQ(runner->getCurrentHealth(), 90);
        runner->removeFromParent();
        gun->removeFromParent();
    };
    // The first volley reads what the process keeps (documents, factories) for good.
    volley();
    // Objects waiting in the autorelease pool still count as live, so it is drained before either
    // count is taken.
    AutoreleasePool::instance().drain();
    const long before = liveRefCount();
    volley();
    AutoreleasePool::instance().drain();
    // Equality is exact: a single object left over from the second volley would raise the count.
    EXPECT_EQ(liveRefCount(), before);
}

TEST_F(BulletTest, ClearReleasesShooterAndTargetAndNothingElse) {
    const Unit::Pointer gun = shooter();
    // Aimed 40 above the runner, so the line to the runner turns as the bullet flies.
    const Unit::Pointer runner = target(Point(100, -50), {"body:0x40"});
    const MarkingBullet::Pointer bullet =
        fire(writeBullet("shell", R"(radius="10" velocity="100" bodypart="body")"), gun.ptr(), runner.ptr(),
             Point(0, 0));
    ASSERT_TRUE(bullet);
    bullet->update(0.25f);
    // After the first step of 25 the runner lies about 32 degrees below the horizontal. Were the
    // bullet still turned toward it, the next step would make that about 42, so an unchanged
    // rotation is a real check.
    const float turned = bullet->getRotation();
    EXPECT_GT(turned, 0) << "toward the runner, below";
    bullet->clear();
    EXPECT_EQ(bullet->getShooter(), nullptr);
    EXPECT_EQ(bullet->getTargetUnit(), nullptr);
    EXPECT_EQ(bullet->getCurrentStateId(), MachineUnit::state_readyfire) << "the flight goes on";
    EXPECT_EQ(bullet->getAimPoint(), Point(100, -10)) << "to where it was aimed";
    const Point before = bullet->getPosition();
    bullet->update(0.25f);
    EXPECT_GT(bullet->getPositionX(), before.x);
    EXPECT_EQ(bullet->getRotation(), turned) << "without a target it is not turned";
    // The bullet is still in flight, so the board discards it at the end.
    board().clear();
}

} // namespace
} // namespace sw::test
