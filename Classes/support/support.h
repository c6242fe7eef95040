#pragma once

#include "base/Geometry.h"

#include <string>
#include <vector>

namespace sw {

// The plane a unit or a route lives in. `any` is meaningful only in a list of allowed target
// layers, where it matches every layer.
enum class UnitLayer : int {
    earth = 0,
    sky = 1,
    sea = 2,
    any = 3,
};

// "earth", "sky", "sea", "any"; any other text, the empty text included, reads as earth.
UnitLayer strToUnitLayer(const std::string& text);
// The inverse for the four layers; any other value is a programming error.
std::string unitLayerToStr(UnitLayer layer);

// a + (b − a) × lrand48() / 2^31: the unit side's random draws all come from the C library's
// one 48-bit generator, so a seeded battle replays. b < a is a programming error.
float random(float a, float b);
// True when random(0, 1) < p; draws once whatever p is.
bool isRandomBool(float p);

// The lane of a route.
enum class RouteSubType : int {
    random = -1,
    main = 0,
    left = 1,
    right = 2,
};

// "main", "left", "right"; "random", "-1" and every other text read as random.
RouteSubType strToRouteSubType(const std::string& text);

enum class GameMode : int {
    normal = 0,
    hard = 1,
};

// One point of a route lane. A dynamic point follows a position someone else keeps current
// (the board's route unit); the pointer is not owned.
class RoutePoint {
public:
    RoutePoint() = default;
    RoutePoint(const Point& point) : position(point) {}
    RoutePoint(const RoutePoint&) = default;
    RoutePoint& operator=(const RoutePoint&) = default;
    // The moved-from point no longer follows anything: only one copy may be dynamic by move.
    RoutePoint(RoutePoint&& other) noexcept;
    RoutePoint& operator=(RoutePoint&& other) noexcept;
    // Only the position changes.
    RoutePoint& operator=(const Point& point) {
        position = point;
        return *this;
    }
    operator Point() const { return position; }

    void setDynamicPoint(const Point* point) {
        _dynamicPoint = point;
        _dynamic = point != nullptr;
    }
    // A point the level file marks dynamic follows nothing until the board points it somewhere.
    void setDynamic(bool dynamic) { _dynamic = dynamic; }
    bool isDynamic() const { return _dynamic; }
    // Only for a dynamic point: while a battle runs the board first points it at its route
    // unit's position (or stops it following when there is none); then where the followed
    // position is, or the point's own position when it follows nothing.
    Point getDynamic();

    Point position;
    int trigger = 0;
    float radius = 0;
    std::string message;

private:
    bool _dynamic = false;
    const Point* _dynamicPoint = nullptr;
};

using Route = std::vector<RoutePoint>;

// A route's layer and its three lanes.
struct TripleRoute {
    UnitLayer type = UnitLayer::earth;
    Route main;
    Route left;
    Route right;
};

// One tower place of a level.
struct TowerPlaseDef {
    Point position;
    bool active = true;
    // The factor applied to the range of any tower built on the place.
    float radiusRate = 1.0f;
    std::string name;
};

// True when the point lies closer than `largestDistance` to a segment of the route's main lane,
// measured perpendicular to it; a point beside no segment, or a lane of fewer than two points,
// never qualifies. `distance`, when given, receives the smallest such distance (a sentinel of
// at least 1e36 when there is none).
bool checkPointOnRoute(const Point& point, const TripleRoute& route, float largestDistance,
                       float* distance = nullptr);

// The circle test: the distance between the points is at most r.
inline bool checkRadius(const Point& a, const Point& b, float radius) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy <= radius * radius;
}

// How much shorter reach is up and down than sideways, matching the map's perspective.
inline constexpr float kRadiusSquash = 1.5f;

// The reach of a unit: an ellipse of half-width r and half-height r / 1.5 around the center;
// the boundary is inside.
inline bool checkRadiusByEllipse(const Point& center, const Point& point, float radius) {
    const float dx = center.x - point.x;
    const float dy = (center.y - point.y) * kRadiusSquash;
    return dx * dx + dy * dy <= radius * radius;
}

// The range indicator of the tower menus: one ellipse picture for the whole process, drawn
// above every battle object at that reach around the center. Without a running battle it is
// only taken off the screen.
void showRadius(const Point& center, float radius);
void hideRadius();
// True while the indicator is on no screen.
bool radiusTowerIsHiden();
// Lets go of the indicator's picture, so the next showRadius makes it again (the game's reset).
void resetRadiusIndicator();

} // namespace sw
