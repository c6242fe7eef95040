/*
 * Stateless vector helpers for angles, distances, points on circles and routes of moves. Direction
 * helpers share one clockwise convention, so getDirectionByVector undoes getVectorByDirection up
 * to whole turns.
 */
#include "GeometryUtils.h"

#include "actions/MotionActions.h"
#include "actions/Sequence.h"
#include "system/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sw {

// The signed turn from a to b; vector lengths cancel out. From (1, 0) to (0, 1) cross is 1 and dot
// 0, giving -90.
float getAngle(const Point& a, const Point& b) {
    const double cross = double(a.x) * b.y - double(b.x) * a.y;
    const double dot = double(a.x) * b.x + double(a.y) * b.y;
    return static_cast<float>(-std::atan2(cross, dot) * 180.0 / std::numbers::pi);
}

Point getVectorByDirection(float angle) {
    const float r = angle * 0.017453292f;
    return Point(std::cos(r), -std::sin(r));
}

float getDirectionByVector(const Point& vector) {
    return getAngle(Point(1, 0), vector);
}

// The cross product divided by the length of ab; a and b must differ, or this becomes 0/0.
float getDistance(const Point& p, const Point& a, const Point& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / std::sqrt(dx * dx + dy * dy);
}

float distanse_pointToLineSegment(const Point& a, const Point& b, const Point& p) {
    const Point ab = b - a;
    // t places the foot along ab: with a (0, 0), b (10, 0) and p (5, 3) it is 50/100, distance 3.
    // Equal ends give NaN, which fails both comparisons and returns 1e37.
    const float t = ab.dot(p - a) / ab.lengthSquared();
    if (t >= 0 && t <= 1) {
        return p.distance(a + ab * t);
    }
    return 1e37f;
}

void computePointsByRadius(std::vector<Point>& points, float radius, int count, float startAngle) {
    points.resize(static_cast<std::size_t>(std::max(count, 0)));
    const double step = 2 * std::numbers::pi / count;
    const double start = startAngle * std::numbers::pi / 180;
    for (int i = 0; i < count; ++i) {
        const double phi = step * i + start;
        points[i] =
            Point(static_cast<float>(radius * std::cos(phi)), static_cast<float>(radius * std::sin(phi)));
    }
}

// Only the angle is random: the result lies on the circle, not inside it.
Point getRandPointInPlace(const Point& center, float radius) {
    const float angle = 2 * std::numbers::pi_v<float> * random01();
    return center + Point(radius * std::cos(angle), radius * std::sin(angle));
}

ActionPointer createRouteAction(const std::vector<Point>& points, float speed) {
    std::vector<Action*> moves;
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Each leg lasts length / speed: 50 units at speed 100 take 0.5 s.
        moves.push_back(MoveTo::create(points[i].distance(points[i - 1]) / speed, points[i]));
    }
    return ActionPointer(Sequence::create(moves));
}

} // namespace sw
