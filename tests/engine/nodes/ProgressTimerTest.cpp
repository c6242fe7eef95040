/*
 * Checks which part of a picture a ProgressTimer draws, reading back the submitted vertices rather
 * than pixels. The fixture builds a timer over a texture of known size; a test then adjusts and
 * renders it, and compares the recorded draw calls and vertices with shapes worked out by hand. A
 * table covers bars and radial wedges, while separate tests cover clamping, a timer without a
 * sprite, cut texture coordinates and actions that animate the percentage.
 */
#include "DrawFixture.h"

#include "actions/ProgressActions.h"
#include "nodes/ProgressTimer.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"

#include <algorithm>
#include <vector>

namespace sw::test {
namespace {

class ProgressTimerTest : public DrawTest {
protected:
    // A timer over a 100 × 20 picture with its lower-left corner at the origin.
    ProgressTimer* timer(ProgressTimer::Type type, float percentage) {
        ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(solidTexture(100, 20)));
        // With a zero anchor the drawn positions are the picture's own coordinates, x 0..100 and y
        // 0..20, so expected shapes can be written down directly.
        t->setAnchorPoint(Point());
        t->setType(type);
        t->setPercentage(percentage);
        return t;
    }

    // Positions drawn, rounded and sorted, so shapes compare whatever the fan order.
    std::vector<Point> drawnPoints() const {
        std::vector<Point> points;
        for (int i = 0; i < vertexCount(); ++i) {
            // Rounding absorbs float error in computed edge points. Repeated vertices stay in the
            // list, so a fan that emits a corner twice does not match a table row naming it once.
            points.emplace_back(std::round(vertex(i).position.x), std::round(vertex(i).position.y));
        }
        std::sort(points.begin(), points.end(),
                  [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        return points;
    }
};

TEST_F(ProgressTimerTest, PercentageIsClampedToZeroToHundred) {
    ProgressTimer* t = timer(ProgressTimer::Type::Bar, 0);
    const std::pair<float, float> cases[] = {{-5, 0}, {0, 0}, {42.5f, 42.5f}, {100, 100}, {150, 100}};
    for (auto [set, expected] : cases) {
        t->setPercentage(set);
        EXPECT_EQ(t->getPercentage(), expected) << set;
    }
}

TEST_F(ProgressTimerTest, StartsWithoutSpriteAndTakesItsSizeLater) {
    ProgressTimer* t = ProgressTimer::create(nullptr);
    ASSERT_NE(t, nullptr);
    // A non-zero percentage matters here: at 0 the timer would draw nothing even with a sprite,
    // and the check below would prove nothing.
    t->setPercentage(50);
    render(t);
    EXPECT_TRUE(drawCalls().empty());
    t->setSprite(Sprite::createWithTexture(solidTexture(100, 20)));
    EXPECT_EQ(t->getContentSize(), Size(100, 20));
    render(t);
    EXPECT_EQ(drawCalls().size(), 1u);
}

struct ShapeCase {
    const char* name;
    ProgressTimer::Type type;
    Point midpoint;
    Point rate;
    bool reverse;
    float percentage;
    std::vector<Point> points; // sorted by x, then y
};

TEST_F(ProgressTimerTest, ShapeFollowsTypeMidpointRateAndDirection) {
    using T = ProgressTimer::Type;
    // Bars cover percentage × size along the axis where rate is 1: 25% of 100 is 25 wide, and 50%
    // around midpoint 0.5 spans 25..75. Radial shapes start at the top centre (50, 20); a quarter
    // turn clockwise ends at the right edge (100, 10), passing the corner (100, 20), and the
    // centre (50, 10) completes the fan.
    const ShapeCase cases[] = {
        {"bar from the left", T::Bar, {0, 0.5f}, {1, 0}, false, 25, {{0, 0}, {0, 20}, {25, 0}, {25, 20}}},
        {"bar from the right", T::Bar, {0, 0.5f}, {1, 0}, true, 25, {{75, 0}, {75, 20}, {100, 0}, {100, 20}}},
        {"bar upwards", T::Bar, {0.5f, 0}, {0, 1}, false, 50, {{0, 0}, {0, 10}, {100, 0}, {100, 10}}},
        {"bar from the middle",
         T::Bar,
         {0.5f, 0.5f},
         {1, 0},
         false,
         50,
         {{25, 0}, {25, 20}, {75, 0}, {75, 20}}},
        {"radial quarter clockwise",
         T::Radial,
         {0.5f, 0.5f},
         {1, 1},
         false,
         25,
         {{50, 10}, {50, 20}, {100, 10}, {100, 20}}},
        {"radial quarter counter-clockwise",
         T::Radial,
         {0.5f, 0.5f},
         {1, 1},
         true,
         25,
         {{0, 10}, {0, 20}, {50, 10}, {50, 20}}},
        {"radial half",
         T::Radial,
         {0.5f, 0.5f},
         {1, 1},
         false,
         50,
         {{50, 0}, {50, 10}, {50, 20}, {100, 0}, {100, 20}}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressTimer* t = timer(c.type, c.percentage);
        t->setMidpoint(c.midpoint);
        t->setBarChangeRate(c.rate);
        t->setReverseDirection(c.reverse);
        render(t);
        ASSERT_EQ(drawCalls().size(), 1u);
        EXPECT_EQ(drawnPoints(), c.points);
    }
}

TEST_F(ProgressTimerTest, BarCutsTextureCoordinatesWithThePicture) {
    ProgressTimer* t = timer(ProgressTimer::Type::Bar, 25);
    t->setMidpoint(Point(0, 0.5f));
    t->setBarChangeRate(Point(1, 0));
    render(t);
    float maxU = 0;
    for (int i = 0; i < vertexCount(); ++i) {
        maxU = std::max(maxU, vertex(i).uv.x);
    }
    // A quarter of the picture ends at u 0.25; squeezing the whole picture into the shorter bar
    // would still reach u 1.
    EXPECT_FLOAT_EQ(maxU, 0.25f);
}

TEST_F(ProgressTimerTest, NothingAtZeroPercent) {
    render(timer(ProgressTimer::Type::Radial, 0));
    EXPECT_TRUE(drawCalls().empty());
}

TEST_F(ProgressTimerTest, ProgressActionsMoveThePercentage) {
    ProgressTimer* t = timer(ProgressTimer::Type::Radial, 20);
    runningScene()->addChild(t);
    t->runAction(ProgressTo::create(1, 80));
    // Thirty steps are half of the duration of 1, so 20 + (80 − 20) / 2 = 50.
    step(30);
    EXPECT_NEAR(t->getPercentage(), 50, 1e-3);
    step(30);
    EXPECT_FLOAT_EQ(t->getPercentage(), 80);

    t->runAction(ProgressFromTo::create(2, 0, 100)->reverse());
    // The same thirty steps are only a quarter of the duration of 2: 100 − 100 / 4 = 75.
    step(30);
    EXPECT_NEAR(t->getPercentage(), 75, 1e-3) << "reversed: from 100 down to 0";
    // The reversed action is still unfinished; left running, it would write the percentage
    // alongside the clone.
    t->stopAllActions();
    t->runAction(ProgressFromTo::create(2, 0, 100)->clone());
    step(120);
    EXPECT_FLOAT_EQ(t->getPercentage(), 100);
}

} // namespace
} // namespace sw::test
