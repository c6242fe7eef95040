#include "HeroFixture.h"

#include <gtest/gtest.h>

namespace sw::test {
namespace {

TripleRoute lane(std::initializer_list<Point> points, UnitLayer layer = UnitLayer::earth) {
    TripleRoute route;
    route.type = layer;
    for (const Point& point : points) {
        route.main.emplace_back(point);
    }
    return route;
}

// A road along y = 100 and a loop that leaves it at x = 100 and joins it again at x = 300.
const TripleRoute kRoad = lane({{0, 100}, {100, 100}, {200, 100}, {300, 100}, {400, 100}});
const TripleRoute kLoop =
    lane({{100, 100}, {100, 200}, {100, 300}, {200, 300}, {300, 300}, {300, 200}, {300, 100}});
// A road up from the middle of the first one.
const TripleRoute kBranch = lane({{200, 100}, {200, 200}, {200, 300}, {200, 400}});

struct PathCase {
    const char* name;
    std::vector<TripleRoute> routes;
    Point hero;
    Point tap;
    bool found;
    std::vector<Point> path;
};

TEST_F(HeroTest, PathsAlongTheRoutes) {
    const std::vector<PathCase> cases = {
        // The lane point behind the hero (100, 100) is left out.
        {"one route forward", {kRoad}, {110, 100}, {350, 100}, true, {{110, 100}, {200, 100}, {350, 100}}},
        {"one route backward",
         {kRoad},
         {390, 100},
         {150, 100},
         true,
         {{390, 100}, {300, 100}, {200, 100}, {150, 100}}},
        {"the tap at the hero's lane point",
         {kRoad},
         {210, 100},
         {190, 100},
         true,
         {{210, 100}, {200, 100}, {190, 100}}},
        {"two routes through a shared point",
         {kRoad, kBranch},
         {10, 100},
         {200, 350},
         true,
         {{10, 100}, {100, 100}, {200, 100}, {200, 100}, {200, 200}, {200, 350}}},
        // Over x = 100 the loop costs 50 000 in squared segments, over x = 300 30 000; the
        // dearer one is found first.
        {"the cheaper of two ways",
         {kRoad, kLoop},
         {390, 100},
         {180, 320},
         true,
         {{390, 100}, {300, 100}, {300, 100}, {300, 200}, {300, 300}, {180, 320}}},
        {"a tap beside every route", {kRoad, kBranch}, {110, 100}, {600, 600}, false, {}},
        {"the hero beside every route", {kRoad}, {110, 300}, {350, 100}, false, {}},
        {"three routes are too many",
         {lane({{0, 500}, {100, 500}}), kRoad, kBranch},
         {50, 500},
         {200, 350},
         false,
         {}},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Hero::Pointer hero = makeHero(c.hero);
        ASSERT_TRUE(hero);
        const Point base(-7, -7);
        hero->setBasePosition(base);
        EXPECT_EQ(hero->moveTo(c.tap, c.routes), c.found);
        EXPECT_EQ(hero->getPath(), c.path);
        if (c.found) {
            EXPECT_EQ(hero->getBasePosition(), c.tap);
            EXPECT_EQ(hero->getCurrentStateId(), MachineUnit::state_move);
            // The mover follows the path within its jitter of 2 points a coordinate.
            const Route& route = hero->getMover().getRoute();
            ASSERT_EQ(route.size(), c.path.size());
            for (std::size_t i = 0; i < route.size(); ++i) {
                EXPECT_NEAR(route[i].position.x, c.path[i].x, 2.001f) << i;
                EXPECT_NEAR(route[i].position.y, c.path[i].y, 2.001f) << i;
            }
        } else {
            EXPECT_EQ(hero->getBasePosition(), base);
            EXPECT_EQ(hero->getPosition(), c.hero);
            EXPECT_NE(hero->getCurrentStateId(), MachineUnit::state_move);
        }
    }
}

TEST_F(HeroTest, CheckRouteStepsTowardTheSecondPointAndLeavesItOut) {
    EXPECT_EQ(Hero::checkRoute(kRoad, {10, 100}, {390, 100}),
              (Hero::Path{{0, 100}, {100, 100}, {200, 100}, {300, 100}}));
    EXPECT_EQ(Hero::checkRoute(kRoad, {390, 100}, {10, 100}),
              (Hero::Path{{400, 100}, {300, 100}, {200, 100}, {100, 100}}));
    // Equally near two lane points: the first one.
    EXPECT_EQ(Hero::checkRoute(kRoad, {150, 100}, {150, 120}), (Hero::Path{{100, 100}}));
    // 50 from the lane is off it.
    EXPECT_TRUE(Hero::checkRoute(kRoad, {150, 150}, {350, 100}).empty());
    EXPECT_EQ(Hero::checkRoute(kRoad, {150, 149}, {350, 100}), (Hero::Path{{100, 100}, {200, 100}}));
}

// Sent along the road, the hero arrives and waits at its new base.
TEST_F(HeroTest, TheHeroWalksToTheTapAndStays) {
    load(
        R"(<level><routes><r name="0"><main><p x="0" y="100"/><p x="400" y="100"/></main></r></routes></level>)");
    const Hero::Pointer hero = makeHero({20, 100});
    ASSERT_TRUE(hero);
    ASSERT_TRUE(hero->moveTo({220, 100}));
    // 200 points at 100 a second: eight frames, the jitter of the ends aside.
    for (int i = 0; i < 12; ++i) {
        hero->update(kFrame);
        hero->capture_targets({});
    }
    EXPECT_EQ(hero->getCurrentStateId(), MachineUnit::state_stop);
    // Within the mover's jitter and its last step's slack.
    EXPECT_NEAR(hero->getPosition().x, 220, 3);
    EXPECT_TRUE(hero->isNearestBase());
}

} // namespace
} // namespace sw::test
