#pragma once

#include "base/Geometry.h"
#include "support/support.h"

#include <functional>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace sw {

// Carries a unit along a route: consumes waypoints, steps at its velocity with a slowdown for
// vertical motion, snaps the facing to the allowed sprite directions, fires route triggers and
// reports the end of the route. It knows nothing of the scene; every position change goes out
// through the position callback.
class Mover {
public:
    using OnChangePosition = std::function<void(const Point& position)>;
    using OnFinish = std::function<void()>;
    using TrigerNotifier = std::function<void(const std::string& text)>;

    Mover() = default;
    virtual ~Mover() = default;

    // Reads the "mover" element: params/allowangles@value and params/thresold@value. `file`
    // only names the content in diagnostics.
    void load(const pugi::xml_node& element, const std::string& file = "");

    // Copies the route and starts following it; an empty route is finished at once.
    void setRoute(const Route& route);
    // Advances one frame; nothing happens while the route is empty.
    void update(float dt);
    void setLocation(const Point& position);
    // Picks the first allowed angle whose window holds the direction; none keeps the facing.
    void setDirection(const Point& direction);
    // Uniform among the allowed angles (lrand48); 0 when there are none.
    unsigned getRandomAngle() const;

    const Point& getPosition() const { return _position; }
    const Route& getRoute() const { return _route; }

    virtual float getVelocity() const { return _velocity; }
    virtual void setVelocity(float velocity) { _velocity = velocity; }
    virtual float getDefaultVelocity() const { return _defaultVelocity; }
    virtual void setDefaultVelocity(float velocity) { _defaultVelocity = velocity; }
    virtual const std::vector<unsigned>& getAllowAngles() const { return _allowAngles; }
    virtual void setAllowAngles(const std::vector<unsigned>& angles) { _allowAngles = angles; }
    virtual unsigned getAngleThresold() const { return _angleThresold; }
    virtual void setAngleThresold(unsigned thresold) { _angleThresold = thresold; }
    virtual unsigned getCurrentAngle() const { return _currentAngle; }
    virtual void setCurrentAngle(unsigned angle) { _currentAngle = angle; }
    virtual const OnChangePosition& getOnChangePosition() const { return _onChangePosition; }
    virtual void setOnChangePosition(const OnChangePosition& callback) { _onChangePosition = callback; }
    virtual const OnFinish& getOnFinish() const { return _onFinish; }
    virtual void setOnFinish(const OnFinish& callback) { _onFinish = callback; }
    virtual const TrigerNotifier& getTrigerNotifier() const { return _trigerNotifier; }
    virtual void setTrigerNotifier(const TrigerNotifier& callback) { _trigerNotifier = callback; }

protected:
    // Counts down in this mover's own copy of the route, so each unit fires a point's trigger
    // at most its count of times; a negative count fires on every frame inside the radius.
    void checkTriger(RoutePoint& point, float distance);

private:
    void finish();

    Route _route;
    Point _position;
    float _velocity = 0;
    float _defaultVelocity = 0;
    std::vector<unsigned> _allowAngles;
    unsigned _angleThresold = 0;
    unsigned _currentAngle = 0;
    OnChangePosition _onChangePosition;
    OnFinish _onFinish;
    TrigerNotifier _trigerNotifier;
    unsigned _routeGeneration = 0;
};

} // namespace sw
