// A unit with a "bullet" fires one bullet per target from the launch entry of its facing.
#include "BulletFixture.h"

#include "common.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw::test {
namespace {

// The parameter goes into the "bullet" attribute as a file path. "bullet_params" holds two entries
// split by "|", one for facing 0 with offset 20x0 and one for facing 270 with offset 0x30. The
// mover also allows 90 and 180, which have no entry here, and the third case of the first test
// uses that gap.
std::string tower(const std::string& bullet) {
    return R"(<unit name="rocketeer" unittype="tower" level="3" maxlevel="3" radius="400" maxtargets="2" bullet=")" +
           bullet + R"(" bullet_params="0,0,20x0|270,270,0x30">
        <mover><params><allowangles value="0,90,180,270"/><thresold value="45"/></params></mover>
        <machine_unit><transitions><sleep seetarget="readyfire"/></transitions>
          <params><state_readyfire delay="1" charge_volume="1"/></params></machine_unit></unit>)";
}

struct ShotCase {
    const char* name;
    Point first;
    int rotation;
    Point offset;
};

// The facing comes from the first captured target. The second target stands to the left in each
// case, yet both bullets are expected to leave from the first one's entry. With the shooter at
// (100, 100) and a target straight above, the facing is 270 and the launch point is (100, 130).
TEST_F(BulletTest, ShooterFiresABulletPerTargetFromItsFacingsLaunchEntry) {
    const ShotCase kCases[] = {
        {"facing up (270)", Point(100, 400), 270, Point(0, 30)},
        {"facing right (0)", Point(400, 100), 0, Point(20, 0)},
        {"facing down (90): no entry, no rotation, no offset", Point(100, -200), 0, Point(0, 0)},
    };
    const std::string path = writeBullet("rocket", R"(radius="12" velocity="500")");
    for (const ShotCase& row : kCases) {
        SCOPED_TRACE(row.name);
        const Unit::Pointer rocketeer = unit("rocketeer", tower(path), Point(100, 100));
        ASSERT_TRUE(rocketeer);
        const Unit::Pointer a = target(row.first);
        const Unit::Pointer b = target(Point(-300, 100));
        rocketeer->capture_targets({a, b});
        // Fired bullets stay on the board until the clear after the loop, so each case counts from
        // the size it finds and looks at the two units added behind it.
        const std::size_t before = board().getUnits().size();
        rocketeer->update(0.25f);
        const std::vector<Unit::Pointer>& units = board().getUnits();
        ASSERT_EQ(units.size(), before + 2) << "one bullet per target, handed to the board";
        for (std::size_t i = 0; i < 2; ++i) {
            Unit& fired = *units[before + i];
            // This has to be an ASSERT, because the static_cast below is valid for a Bullet and
            // nothing else.
            ASSERT_TRUE(fired.isBullet());
            auto& bullet = static_cast<Bullet&>(fired);
            EXPECT_EQ(bullet.getShooter(), rocketeer.ptr());
            // Bullets are appended in the order of the captured targets, so the first new unit
            // aims at a and the second at b.
            EXPECT_EQ(bullet.getTargetUnit(), i == 0 ? a.ptr() : b.ptr());
            EXPECT_EQ(bullet.getType(), UnitType::tower) << "re-typed by the shooter";
            EXPECT_EQ(bullet.getLevel(), 3);
            EXPECT_EQ(bullet.getRotation(), float(row.rotation));
            EXPECT_EQ(bullet.getPosition(), Point(100, 100) + row.offset);
            EXPECT_EQ(bullet.getStartPosition(), Point(100, 100) + row.offset);
            EXPECT_EQ(bullet.getParent(), &objects()) << "shown by the battle";
        }
        EXPECT_EQ(a->getCurrentHealth(), 100) << "nothing is hit directly";
        EXPECT_FALSE(rocketeer->isBullet());
        rocketeer->capture_targets({});
        rocketeer->removeFromParent();
        a->removeFromParent();
        b->removeFromParent();
    }
    board().clear();
}

TEST_F(BulletTest, MissingBulletFileFiresNothingAndIsAContentError) {
    const Unit::Pointer rocketeer = unit("rocketeer", tower("ini/units/bullets/none.xml"), Point(0, 0));
    ASSERT_TRUE(rocketeer);
    const Unit::Pointer runner = target(Point(100, 0));
    rocketeer->capture_targets({runner});
    rocketeer->update(0.25f);
    EXPECT_TRUE(board().getUnits().empty());
    EXPECT_EQ(runner->getCurrentHealth(), 100);
    bool named = false;
    // Other content errors may be logged as well, so the test asks for at least one line with the
    // path of the absent file.
    for (const std::string& line : contentErrors()) {
        named = named || line.find("ini/units/bullets/none.xml") != std::string::npos;
    }
    EXPECT_TRUE(named);
    rocketeer->capture_targets({});
    rocketeer->removeFromParent();
}

} // namespace
} // namespace sw::test
