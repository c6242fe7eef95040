#pragma once

#include "IntrusivePtr.h"
#include "base/Geometry.h"

#include <vector>

namespace sw {

// Angles in degrees, positive clockwise, y up.
float getAngle(const Point& a, const Point& b);
Point getVectorByDirection(float angle);
float getDirectionByVector(const Point& vector);
// Distance from p to the infinite line through a and b.
float getDistance(const Point& p, const Point& a, const Point& b);
// 1e37 when the foot of the perpendicular from p falls outside the segment.
float distanse_pointToLineSegment(const Point& a, const Point& b, const Point& p);
// `count` points, counter-clockwise from startAngle (unlike getVectorByDirection); none for
// a count below 1.
void computePointsByRadius(std::vector<Point>& points, float radius, int count, float startAngle);
Point getRandPointInPlace(const Point& center, float radius);
// Moves along points[1..] at `speed`; the node is expected to stand on points[0].
ActionPointer createRouteAction(const std::vector<Point>& points, float speed);

} // namespace sw
