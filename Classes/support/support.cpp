/*
 * Turns level-file words into layers and lanes, draws random numbers, tracks route points that
 * follow a moving position, and shows one shared range ellipse. Both random functions go through a
 * single draw helper, so each call advances the C library's generator by one step, and adding or
 * dropping a call shifts every later draw. Dynamic points and the ellipse look up the current
 * battle at each call and also cope when there is none.
 */
#include "support/support.h"

#include "GeometryUtils.h"
#include "ImageManager.h"
#include "ResourceNames.h"
#include "base/Macros.h"
#include "game/BattleHost.h"
#include "game/gameboard/GameBoard.h"
#include "nodes/Sprite.h"

#include <algorithm>
#include <cstdlib>

namespace sw {

// Matching is exact and case-sensitive: "Sky" reads as earth.
UnitLayer strToUnitLayer(const std::string& text) {
    if (text == "sky") {
        return UnitLayer::sky;
    }
    if (text == "sea") {
        return UnitLayer::sea;
    }
    if (text == "any") {
        return UnitLayer::any;
    }
    return UnitLayer::earth;
}

std::string unitLayerToStr(UnitLayer layer) {
    switch (layer) {
    case UnitLayer::earth:
        return "earth";
    case UnitLayer::sky:
        return "sky";
    case UnitLayer::sea:
        return "sea";
    case UnitLayer::any:
        return "any";
    }
    // Only a value outside the four layers gets here; the empty text, if returned, would read back
    // as earth.
    SW_ASSERT(0);
    return {};
}

RouteSubType strToRouteSubType(const std::string& text) {
    if (text == "main") {
        return RouteSubType::main;
    }
    if (text == "left") {
        return RouteSubType::left;
    }
    if (text == "right") {
        return RouteSubType::right;
    }
    return RouteSubType::random;
}

namespace {

// In [0, 1), exactly: in float the largest draws would round up to 1.
double unitDraw() {
    return static_cast<double>(lrand48()) / 2147483648.0;
}

} // namespace

// clang-format off
float random(float a, float b) {
    const float max = b;
    const float min = a;
    SW_ASSERT(max >= min);
    // A draw of 0.25 between 2 and 6 gives 3. The cast to float can round the largest draws up to
    // b, so b itself is a possible result.
    return static_cast<float>(a + (double(b) - a) * unitDraw());
}
// clang-format on

// Compared in double, so a probability of 1 always holds and 0 never does.
bool isRandomBool(float p) {
    return unitDraw() < p;
}

// Copies everything, so the source keeps its position, trigger, radius and message and loses only
// its following.
RoutePoint::RoutePoint(RoutePoint&& other) noexcept : RoutePoint(static_cast<const RoutePoint&>(other)) {
    other.setDynamicPoint(nullptr);
}

RoutePoint& RoutePoint::operator=(RoutePoint&& other) noexcept {
    // Without this check a self-move would end the point's own following.
    if (this != &other) {
        *this = static_cast<const RoutePoint&>(other);
        other.setDynamicPoint(nullptr);
    }
    return *this;
}

// clang-format off
Point RoutePoint::getDynamic() {
    SW_ASSERT(isDynamic());
    if (BattleHost* battle = BattleHost::current()) {
        battle->getGameBoard().refreshDynamicRoute(*this);
    }
    // Read after the refresh, which may have changed or cleared the pointer.
    return _dynamicPoint ? *_dynamicPoint : position;
}
// clang-format on

bool checkPointOnRoute(const Point& point, const TripleRoute& route, float largestDistance, float* distance) {
    float smallest = 1.9999999e36f;
    // Starting at 1 pairs each point with its predecessor and skips empty and one-point lanes.
    for (std::size_t i = 1; i < route.main.size(); ++i) {
        smallest = std::min(
            smallest, distanse_pointToLineSegment(route.main[i - 1].position, route.main[i].position, point));
    }
    if (distance) {
        *distance = smallest;
    }
    // Strict: a distance equal to the limit fails.
    return smallest < largestDistance;
}

namespace {

// Above every unit and effect: units sort by (additional z − y) and stay far below.
constexpr int kRadiusIndicatorZOrder = 99999;

IntrusivePtr<Sprite>& radiusIndicator() {
    static IntrusivePtr<Sprite> sprite;
    return sprite;
}

} // namespace

void showRadius(const Point& center, float radius) {
    IntrusivePtr<Sprite>& sprite = radiusIndicator();
    if (!sprite) {
        sprite = ImageManager::sprite(kAtlasGameScene + "circle.png");
    }
    // A picture that did not load has no size; it is shown unscaled rather than infinitely large.
    const Size size = sprite->getContentSize();
    const float halfWidth = size.width / 2;
    const float halfHeight = size.height / 2;
    if (halfWidth > 0 && halfHeight > 0) {
        // For a 200 x 200 picture and radius 150 the scales are 1.5 and 1, an ellipse 150 by 100
        // in half-axes, as checkRadiusByEllipse tests.
        sprite->setScale(radius / halfWidth, radius / halfHeight / kRadiusSquash);
    }
    sprite->setPosition(center);
    // The sprite may still hang in the scene from an earlier call, so it is detached before being
    // added again.
    sprite->removeFromParent();
    if (BattleHost* battle = BattleHost::current()) {
        if (Node* objects = battle->getObjects()) {
            objects->addChild(sprite.ptr(), kRadiusIndicatorZOrder);
        }
    }
}

void hideRadius() {
    if (const IntrusivePtr<Sprite>& sprite = radiusIndicator()) {
        sprite->removeFromParent();
    }
}

bool radiusTowerIsHiden() {
    const IntrusivePtr<Sprite>& sprite = radiusIndicator();
    return !sprite || sprite->getParent() == nullptr;
}

void resetRadiusIndicator() {
    // Detached first, because hideRadius cannot reach the sprite once the reference is dropped.
    hideRadius();
    radiusIndicator() = nullptr;
}

} // namespace sw
