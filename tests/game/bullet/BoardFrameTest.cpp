// Bullets through the board's own frame: a bullet's end is never a kill nor an arrival, so the
// board neither books it nor reports it, and each bullet leaves exactly once.
#include "BulletFixture.h"

#include "game/WaveGenerator.h"
#include "game/unit/UnitWithFadeEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sw::test {
namespace {

// Health 10 against the gun's damage of 5 means that two hits kill, and velocity 0 keeps the creep
// where the test puts it.
constexpr char kDatabase[] = R"(<database><creeps><runner>0</runner><health>10</health><armor>0</armor>
    <electroResist>1</electroResist><velocity>0</velocity><lifecost>1</lifecost></creeps></database>)";

constexpr char kCreep[] = R"(<unit name="runner" unittype="creep" lifecost="1"><machine_unit><transitions>
    <sleep move="move"/><sleep die="death"/><move die="death"/><stop die="death"/><death stop="stop"/>
    </transitions><params><state_death duration="0.5"/></params></machine_unit></unit>)";

TEST_F(BulletTest, BoardFrameNeverBooksABulletAsAKillAndEachLeavesOnce) {
    write("ini/my_mydatabase.xml", kDatabase);
    write("ini/units/runner.xml", kCreep);
    const Unit::Pointer gun = shooter(5);
    // shooter() puts the gun among the objects; it is taken out again and lives on through this
    // pointer, serving as the bullets' source.
    gun->removeFromParent();
    const UnitWithFadeEffects::Pointer runner = UnitWithFadeEffects::create("ini/units", "runner.xml");
    ASSERT_TRUE(runner);
    ASSERT_EQ(runner->getCurrentHealth(), 10);
    runner->setPosition(Point(200, 0));
    board().addUnit(*runner);
    board().onStartWave(WaveInfo());

    const std::string path = writeBullet("shell", R"(radius="10" velocity="200")", 0.5f);
    std::vector<Bullet::Pointer> bullets;
    auto shoot = [&](const std::string& name) {
        bullets.push_back(Bullet::create(path, gun.ptr(), runner.ptr(), 0, Point(0, 0)));
        // All three bullets come from one file, so the names tell them apart in the recorded
        // calls. These are matched by prefix below, so no name may begin with another.
        bullets.back()->setName(name);
        UnitHost::add(*bullets.back());
    };
    shoot("wound");
    // The second bullet is created while the runner stands at (200, 200); the runner is back at
    // (200, 0) before the first frame runs.
    runner->setPosition(Point(200, 200));
    shoot("miss");
    runner->setPosition(Point(200, 0));
    shoot("kill");

    // Four seconds in all. At speed 200 the 200 units to the runner take about 1 s, or 4 frames,
    // and the 283 to (200, 200) about 6; the death state adds 0.5 s, or 2 frames.
    for (int frame = 0; frame < 16; ++frame) {
        board().update(0.25f);
    }
    EXPECT_EQ(_battle->callsStartingWith("onDeathUnit"), std::vector<std::string>{"onDeathUnit runner"});
    for (const Bullet::Pointer& bullet : bullets) {
        SCOPED_TRACE(bullet->getName());
        EXPECT_EQ(_battle->callsStartingWith("removeObject " + bullet->getName()).size(), 1u);
        EXPECT_EQ(bullet->getParent(), nullptr);
        EXPECT_EQ(bullet->getCurrentStateId(), MachineUnit::state_stop);
    }
    const auto isBullet = [](const Unit::Pointer& unit) { return unit->isBullet(); };
    EXPECT_FALSE(std::any_of(board().getUnits().begin(), board().getUnits().end(), isBullet));
    // Kept in a local so that begin() and end() below belong to the same vector.
    const std::vector<Unit::Pointer> dying = board().getDying();
    EXPECT_FALSE(std::any_of(dying.begin(), dying.end(), isBullet));
    EXPECT_EQ(gun->getFrags(), 2u) << "the kill, credited through the bullet";
    EXPECT_LE(runner->getCurrentHealth(), 0);
}

} // namespace
} // namespace sw::test
