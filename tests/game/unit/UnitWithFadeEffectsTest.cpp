#include "UnitFixture.h"

#include "game/unit/UnitWithFadeEffects.h"

#include <gtest/gtest.h>

#include <vector>

namespace sw::test {
namespace {

class FadeUnit : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        write("ini/my_mydatabase.xml", "<database/>");
    }
};

// The node takes the tint every frame while the creep burns, cascades it to its children, and
// turns white again when the burning ends.
TEST_F(FadeUnit, TintFollowsTheBurningAndReachesChildren) {
    write("ini/units/my_mytorch.xml", R"(<unit name="torch" health="1000" color_fire="0000FF">
        <children><node type="node" name="body"/></children></unit>)");
    write("ini/units/my_myflame.xml",
          R"(<unit name="flame"><effects><positive fireRate="1" fireTime="1"/></effects></unit>)");
    auto creep = UnitWithFadeEffects::create("ini/units", "my_mytorch.xml");
    auto flame = Unit::create("ini/units", "my_myflame.xml");
    ASSERT_TRUE(creep);
    ASSERT_TRUE(flame);
    EXPECT_TRUE(creep->isCascadeColorEnabled());
    creep->applyDamage(flame.ptr(), 1);
    std::vector<int> greens;
    for (int frame = 0; frame < 9; ++frame) {
        creep->update(0.125f);
        greens.push_back(creep->getColor().g);
    }
    // Blue 0000FF: red and green fall to 0 at half a second; the burning ends after 1 s.
    EXPECT_EQ(greens, (std::vector<int>{191, 127, 63, 0, 63, 127, 191, 255, 255}));
    EXPECT_EQ(creep->getColor(), Color3B());
    EXPECT_EQ(creep->getEffect().getExtendedDamageTimeLeft(), 0.f);
    // The phase goes on from where the last burning left it: 1.0 and 1 + dt are white.
    creep->applyDamage(flame.ptr(), 1);
    for (int frame = 0; frame < 3; ++frame) {
        creep->update(0.125f);
    }
    Node* body = creep->getChildByName("body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getDisplayedColor(), creep->getColor());
    EXPECT_NE(creep->getColor(), Color3B());
}

} // namespace
} // namespace sw::test
