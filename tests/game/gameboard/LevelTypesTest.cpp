/*
 * Checks the small conversions and geometry helpers that level loading rests on: text to layer and
 * lane values, the defaults of a tower place, and whether a point lies on a route. Most tests walk
 * a table of cases and print the case's text on failure. The route tests build a TripleRoute
 * through a shared helper and hand it to checkPointOnRoute, reading both the verdict and the
 * optional distance.
 */
#include "support/support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw {
namespace {

TEST(LevelTypes, TextConversions) {
    struct LayerCase {
        std::string text;
        UnitLayer layer;
    };
    // Matching is exact and case-sensitive: "Sky", "water" and the empty string fall back to earth
    // instead of failing.
    for (const LayerCase& c : std::vector<LayerCase>{{"earth", UnitLayer::earth},
                                                     {"sky", UnitLayer::sky},
                                                     {"sea", UnitLayer::sea},
                                                     {"any", UnitLayer::any},
                                                     {"", UnitLayer::earth},
                                                     {"Sky", UnitLayer::earth},
                                                     {"water", UnitLayer::earth}}) {
        EXPECT_EQ(strToUnitLayer(c.text), c.layer) << c.text;
    }
    // The round trip ties the two conversions together, so a layer renamed in one direction only
    // would fail here.
    for (UnitLayer layer : {UnitLayer::earth, UnitLayer::sky, UnitLayer::sea, UnitLayer::any}) {
        EXPECT_EQ(strToUnitLayer(unitLayerToStr(layer)), layer);
    }

    struct LaneCase {
        std::string text;
        RouteSubType lane;
    };
    // Unknown lane names fall back to random, not to main, and numbers are not read as lane
    // indexes: "0" gives random as well.
    for (const LaneCase& c : std::vector<LaneCase>{{"main", RouteSubType::main},
                                                   {"left", RouteSubType::left},
                                                   {"right", RouteSubType::right},
                                                   {"random", RouteSubType::random},
                                                   {"-1", RouteSubType::random},
                                                   {"0", RouteSubType::random},
                                                   {"", RouteSubType::random},
                                                   {"Main", RouteSubType::random}}) {
        EXPECT_EQ(strToRouteSubType(c.text), c.lane) << c.text;
    }
    EXPECT_EQ(int(GameMode::normal), 0);
    EXPECT_EQ(int(GameMode::hard), 1);
}

TEST(LevelTypesDeathTest, LayerOutsideTheFourIsAProgrammingError) {
    // The four layers convert to text, so 4 is the first value past them. The second argument is a
    // pattern matched against what the dying process prints.
    EXPECT_DEATH(unitLayerToStr(static_cast<UnitLayer>(4)), "0");
}

TEST(LevelTypes, DefaultTowerPlaceIsActiveWithTheNormalRange) {
    const TowerPlaseDef place;
    EXPECT_TRUE(place.active);
    EXPECT_FLOAT_EQ(place.radiusRate, 1.0f);
    EXPECT_EQ(place.name, "");
    EXPECT_EQ(place.position, Point(0, 0));
}

// Fills the main lane alone; left and right stay empty unless a test sets them.
TripleRoute routeOf(const std::vector<Point>& mainLane, UnitLayer layer = UnitLayer::earth) {
    TripleRoute route;
    route.type = layer;
    for (const Point& point : mainLane) {
        route.main.push_back(RoutePoint(point));
    }
    return route;
}

TEST(LevelTypes, PointOnOneRoute) {
    struct Case {
        const char* what;
        std::vector<Point> lane;
        Point point;
        float largest;
        bool on;
        float distance; // negative: the no-segment sentinel
    };
    const std::vector<Point> bend{Point(0, 0), Point(100, 0), Point(100, 100)};
    // The largest distance is exclusive: with 20, a point 10 away is on the route and one exactly
    // 20 away is not. The distance is reported even on a miss, as in the case that yields 40. A
    // segment counts only where the point projects onto it, so (101, 0) has no distance to a lane
    // ending at (100, 0), though it is 1 unit off.
    for (const Case& c : std::vector<Case>{
             {"inside a segment", bend, Point(50, 10), 20, true, 10},
             {"the nearer of two segments", bend, Point(95, 50), 20, true, 5},
             {"too far from every segment", bend, Point(50, 40), 20, false, 40},
             {"at exactly the largest distance", bend, Point(50, 20), 20, false, 20},
             {"level with the end point but beyond it",
              {Point(0, 0), Point(100, 0)},
              Point(101, 0),
              20,
              false,
              -1},
             {"before the start", {Point(0, 0), Point(100, 0)}, Point(-1, 1), 20, false, -1},
             {"a one-point lane", {Point(50, 0)}, Point(50, 0), 20, false, -1},
             {"an empty lane", {}, Point(0, 0), 20, false, -1},
         }) {
        // Starts at 0 so that an output left unwritten cannot pass for the huge sentinel.
        float distance = 0;
        EXPECT_EQ(checkPointOnRoute(c.point, routeOf(c.lane), c.largest, &distance), c.on) << c.what;
        if (c.distance < 0) {
            EXPECT_GE(distance, 1e36f) << c.what;
        } else {
            EXPECT_NEAR(distance, c.distance, 1e-4) << c.what;
        }
        EXPECT_EQ(checkPointOnRoute(c.point, routeOf(c.lane), c.largest), c.on) << c.what << ", no output";
    }
}

TEST(LevelTypes, OnlyTheMainLaneCounts) {
    TripleRoute route = routeOf({Point(0, 0), Point(100, 0)});
    // The tested point lies exactly on this left lane but 100 units from the main one, so a check
    // that looked at side lanes would return true.
    route.left = {RoutePoint(Point(0, 100)), RoutePoint(Point(100, 100))};
    EXPECT_FALSE(checkPointOnRoute(Point(50, 100), route, 20));
}

TEST(LevelTypes, DynamicPointWithoutABattleIsItsOwnTarget) {
    RoutePoint point(Point(3, 4));
    // With the flag set and no point to follow, getDynamic falls back to the route point's own
    // position; once a point is given, that one is returned.
    point.setDynamic(true);
    EXPECT_EQ(point.getDynamic(), Point(3, 4));
    const Point followed(7, 8);
    point.setDynamicPoint(&followed);
    EXPECT_EQ(point.getDynamic(), followed);
    EXPECT_TRUE(point.isDynamic());
}

} // namespace
} // namespace sw
