/*
 * Pins the sign conventions and edge results of the geometry helpers: angles in degrees, distances
 * to lines and segments, and points on a circle. The expected values assume a y axis that points
 * up. Results of trigonometry are compared within kEps rather than exactly.
 */
#include "common.h"

#include "system/Random.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

constexpr float kEps = 1e-4f;

// Turning from (1, 0) down to (0, -1) is +90 and up to (0, 1) is -90. Length plays no part, so (2,
// 2) to (5, 5) gives 0.
TEST(Geometry, AnglesArePositiveClockwise) {
    struct Case {
        Point a, b;
        float angle;
    };
    const Case cases[] = {
        {{1, 0}, {0, 1}, -90}, {{1, 0}, {0, -1}, 90}, {{1, 0}, {-1, 0}, -180},
        {{0, 1}, {1, 0}, 90},  {{2, 2}, {5, 5}, 0},   {{1, 0}, {1, -1}, 45},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(getAngle(c.a, c.b), c.angle, kEps) << toStr(c.a) << " to " << toStr(c.b);
    }
}

TEST(Geometry, DirectionAndVectorAreInverse) {
    for (float angle : {-170.f, -90.f, -30.f, 0.f, 45.f, 90.f, 135.f, 179.f}) {
        SCOPED_TRACE(angle);
        const Point v = getVectorByDirection(angle);
        EXPECT_NEAR(v.length(), 1, kEps);
        EXPECT_NEAR(getDirectionByVector(v), angle, kEps);
    }
    const Point down = getVectorByDirection(90);
    EXPECT_NEAR(down.x, 0, kEps);
    EXPECT_NEAR(down.y, -1, kEps);
}

TEST(Geometry, DistanceToTheInfiniteLine) {
    EXPECT_FLOAT_EQ(getDistance({0, 5}, {-1, 0}, {1, 0}), 5);
    // The foot of this perpendicular is at x = 10, far outside the two given points, yet the
    // distance is still 5.
    EXPECT_FLOAT_EQ(getDistance({10, -5}, {-1, 0}, {1, 0}), 5);
    EXPECT_FLOAT_EQ(getDistance({0, 0}, {0, 1}, {1, 0}), std::sqrt(0.5f));
}

// A point whose projection falls outside the segment gets 1e37 instead of the distance to the
// nearer end; the ends themselves still count as inside.
TEST(Geometry, DistanceToASegmentIsASentinelBeyondItsEnds) {
    struct Case {
        Point p;
        float distance;
    };
    const Case cases[] = {
        {{5, 3}, 3}, {{0, -2}, 2}, {{10, 4}, 4}, {{-0.01f, 0}, 1e37f}, {{11, 0}, 1e37f}, {{20, 1}, 1e37f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(distanse_pointToLineSegment({0, 0}, {10, 0}, c.p), c.distance) << toStr(c.p);
    }
    // An exact comparison, where EXPECT_FLOAT_EQ would let a few neighbouring floats pass.
    EXPECT_EQ(distanse_pointToLineSegment({0, 0}, {10, 0}, {11, 0}), 9.99999993e36f);
}

TEST(Geometry, PointsOnACircleGoCounterClockwiseFromTheStartAngle) {
    // Starts with seven elements to show that the call resizes the vector to the requested count.
    // Four points are 90 degrees apart, so from 90 the second lies at 180, which is (-10, 0).
    std::vector<Point> points(7);
    computePointsByRadius(points, 10, 4, 90);
    const Point expected[] = {{0, 10}, {-10, 0}, {0, -10}, {10, 0}};
    ASSERT_EQ(points.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, kEps) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, kEps) << i;
    }
    for (int none : {0, -3}) {
        computePointsByRadius(points, 10, none, 0);
        EXPECT_TRUE(points.empty());
    }
}

TEST(Geometry, RandomPointInPlaceLiesOnTheCircle) {
    seedRandomness(5);
    const Point center(100, 50);
    std::set<float> xs;
    for (int i = 0; i < 20; ++i) {
        const Point p = getRandPointInPlace(center, 30);
        EXPECT_NEAR(p.distance(center), 30, 1e-3f);
        xs.insert(p.x);
    }
    // The fixed seed makes the draws repeatable; the check asks for a good spread and tolerates a
    // few equal x values.
    EXPECT_GT(xs.size(), 15u);
}

} // namespace
} // namespace sw
