/*
 * Turns route points and frame time into positions and a facing. setRoute copies and scatters the
 * points and places the mover on the first; each update then drops the points it can reach within
 * the frame and steps towards the next. Both move through setLocation, which turns the facing
 * before it hands out the position, so the callback can read an angle that fits the step. A
 * trigger may call setRoute in the middle of update, and _routeGeneration is how update notices.
 */
#include "game/unit/Mover.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "loadxml/ElementPath.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>

namespace sw {

namespace {

// 2 × r, r uniform in [-1, 1], drawn from the unit side's one generator.
float jitter() {
    // lrand48 gives 0 to 2^31 - 1: a draw of 0 yields -2, and 1073741824, the middle, yields 0.
    return 2.f * (2.f * static_cast<float>(lrand48()) / 2147483648.f - 1.f);
}

// A number of degrees from the content; a negative or non-finite value cannot be an unsigned
// angle, so it is reported and read as 0.
unsigned readDegrees(const std::string& text, const pugi::xml_node& element, const std::string& file) {
    const float value = strToFloat(text);
    // The upper bound is 2^32; converting a float at or above it to a 32-bit unsigned is
    // undefined.
    const bool degreesValid = std::isfinite(value) && value >= 0 && value < 4294967296.f;
    if (!SW_CONTENT_ERROR_AT(degreesValid, file, attributePath(element, "value"))) {
        log("Mover: [%s] is no number of degrees; 0 is used", text.c_str());
        return 0;
    }
    return static_cast<unsigned>(value);
}

} // namespace

void Mover::load(const pugi::xml_node& element, const std::string& file) {
    const pugi::xml_node params = element.child("params");
    // Each setting changes only when its element is there, so an absent one keeps the value it
    // had.
    if (const pugi::xml_node angles = params.child("allowangles")) {
        std::vector<std::string> pieces;
        split(pieces, angles.attribute("value").as_string(), ',');
        std::vector<unsigned> allowed;
        allowed.reserve(pieces.size());
        for (const std::string& piece : pieces) {
            allowed.push_back(readDegrees(piece, angles, file));
        }
        setAllowAngles(allowed);
    }
    if (const pugi::xml_node thresold = params.child("thresold")) {
        setAngleThresold(readDegrees(thresold.attribute("value").as_string(), thresold, file));
    }
}

void Mover::setRoute(const Route& route) {
    // Raised for an empty route too, so update notices whatever route a trigger sets.
    ++_routeGeneration;
    _route = route;
    if (_route.empty()) {
        finish();
        return;
    }
    for (RoutePoint& point : _route) {
        point.position.x += jitter();
        point.position.y += jitter();
    }
    const Point direction =
        _route.size() > 1 ? (_route[1].position - _route[0].position).normalized() : Point(1, 0);
    setDirection(direction);
    setLocation(_route.front().position);
}

void Mover::setLocation(const Point& position) {
    // Taken before _position is overwritten; a move of no length has no direction and keeps the
    // facing.
    const Point direction = (position - _position).normalized();
    _position = position;
    if (!direction.isZero()) {
        setDirection(direction);
    }
    if (_onChangePosition) {
        _onChangePosition(_position);
    }
}

void Mover::setDirection(const Point& direction) {
    float angle = getDirectionByVector(direction);
    if (angle < 0) {
        angle += 360;
    }
    // Signed on purpose: 0 - 45 must give -45 below, where unsigned arithmetic would wrap.
    const int thresold = static_cast<int>(getAngleThresold());
    for (unsigned allowed : getAllowAngles()) {
        const int lower = static_cast<int>(allowed) - thresold;
        const int upper = static_cast<int>(allowed) + thresold;
        // With a thresold of 45, allowed 90 takes angles between 45 and 135, bounds excluded.
        // Allowed 0 has lower -45, so it takes angles below 45 or above 315.
        const bool inside = lower >= 0 ? (float(lower) < angle && angle < float(upper))
                                       : (angle < float(upper) || angle > float(lower + 360));
        if (inside) {
            setCurrentAngle(allowed);
            return;
        }
    }
}

void Mover::update(float dt) {
    // The end was reported when the last point went; leaving here keeps it from being reported
    // every frame.
    if (_route.empty()) {
        return;
    }
    const float velocity = getVelocity();
    const float step = velocity * dt;
    Point delta;
    while (!_route.empty()) {
        RoutePoint& front = _route.front();
        const Point goal = front.isDynamic() ? front.getDynamic() : front.position;
        delta = goal - _position;
        const float distance = delta.length();
        const unsigned generation = _routeGeneration;
        checkTriger(front, distance);
        if (generation != _routeGeneration) {
            // The trigger gave a new route; it is followed from the next frame.
            return;
        }
        // Written as the ratio, so a zero step (0 / 0 is not below 1) consumes nothing.
        if (distance / step < 1) {
            // At velocity 100 and dt 0.05 the step is 5: a point 4 away is dropped (0.8), one 5
            // away stays. Several close points can go in one frame.
            _route.erase(_route.begin());
            continue;
        }
        break;
    }
    const Point direction = delta.normalized();
    // Sideways motion keeps full speed (factor 1), straight up or down gets half (0.5).
    const float perspective = (std::fabs(direction.x) + 1) / 2;
    setLocation(_position + direction * velocity * dt * perspective);
    if (_route.empty()) {
        finish();
    }
}

void Mover::checkTriger(RoutePoint& point, float distance) {
    if (point.trigger != 0 && point.radius >= distance && getTrigerNotifier()) {
        // Spent before the call, while the point surely exists; without a notifier nothing is
        // spent.
        --point.trigger;
        // The notifier may set a new route, which would free `point`.
        const std::string text = point.message;
        getTrigerNotifier()(text);
    }
}

unsigned Mover::getRandomAngle() const {
    const auto& angles = getAllowAngles();
    if (angles.empty()) {
        return 0;
    }
    return angles[static_cast<std::size_t>(lrand48()) % angles.size()];
}

void Mover::finish() {
    if (getOnFinish()) {
        getOnFinish()();
    }
}

} // namespace sw
