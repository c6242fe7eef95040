#include "game/unit/Hero.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "game/BattleHost.h"
#include "game/gameboard/GameBoard.h"

#include <algorithm>

namespace sw {

namespace {

// Nearest main-lane point by plain distance, the first on ties; -1 for an empty lane.
int nearestIndex(const Route& lane, const Point& point) {
    int found = -1;
    float best = 9999;
    for (std::size_t i = 0; i < lane.size(); ++i) {
        const float distance = lane[i].position.distance(point);
        if (distance < best) {
            best = distance;
            found = static_cast<int>(i);
        }
    }
    return found;
}

float squaredLengths(const Hero::Path& path) {
    float sum = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        sum += (path[i] - path[i - 1]).lengthSquared();
    }
    return sum;
}

bool onRoute(const TripleRoute& route, const Point& point) {
    return checkPointOnRoute(point, route, Hero::kRouteWidth);
}

} // namespace

Hero::Pointer Hero::create(const std::string& directory, const std::string& file) {
    return makeAndInit<Hero>(directory, file, nullptr);
}

bool Hero::init(const std::string& directory, const std::string& file, Unit* previous) {
    if (!UnitDesant::init(directory, file, previous)) {
        return false;
    }
    // A description without a machine element still knows the event.
    if (!is_exist_event(event_live)) {
        add_event(event_live).set_string_name("live");
    }
    return true;
}

bool Hero::setProperty(const std::string& name, const std::string& value) {
    if (name == "regeneration") {
        _regeneration = strToFloat(value);
    } else if (name == "skill") {
        _skill = value;
    } else {
        return UnitDesant::setProperty(name, value);
    }
    return true;
}

bool Hero::loadXmlEntity(const std::string& name, const pugi::xml_node& element) {
    // The transitions may name "live": it must exist before they are read.
    if (name == "machine_unit" && !is_exist_event(event_live)) {
        add_event(event_live).set_string_name("live");
    }
    return UnitDesant::loadXmlEntity(name, element);
}

Hero::Path Hero::checkRoute(const TripleRoute& route, const Point& a, const Point& b) {
    if (!onRoute(route, a) || !onRoute(route, b)) {
        return {};
    }
    const int i0 = nearestIndex(route.main, a);
    const int i1 = nearestIndex(route.main, b);
    if (!SW_CONTENT_ERROR_AT(i0 != -1, "", "routes/main") ||
        !SW_CONTENT_ERROR_AT(i1 != -1, "", "routes/main")) {
        return {};
    }
    if (i0 == i1) {
        return {route.main[i0].position};
    }
    Path path;
    const int step = i0 < i1 ? 1 : -1;
    for (int i = i0; i != i1; i += step) {
        path.push_back(route.main[i].position);
    }
    return path;
}

bool Hero::moveTo(const Point& point) {
    BattleHost* battle = BattleHost::current();
    return battle && moveTo(point, battle->getGameBoard().getCreepsRoutes());
}

bool Hero::moveTo(const Point& point, const std::vector<TripleRoute>& routes) {
    const Point from = getPosition();
    Path path;
    for (const TripleRoute& route : routes) {
        path = checkRoute(route, from, point);
        if (!path.empty()) {
            break;
        }
    }

    if (path.empty()) {
        std::vector<const TripleRoute*> collected;
        for (const TripleRoute& route : routes) {
            if (onRoute(route, from) || onRoute(route, point)) {
                collected.push_back(&route);
            }
        }
        // To each lane point q of a route the hero stands on, then from q on to the point
        // along any collected route.
        std::vector<Path> candidates;
        for (const TripleRoute* first : collected) {
            for (const RoutePoint& q : first->main) {
                Path head = checkRoute(*first, from, q.position);
                if (head.empty()) {
                    continue;
                }
                head.push_back(q.position);
                for (const TripleRoute* second : collected) {
                    const Path tail = checkRoute(*second, head.back(), point);
                    if (tail.empty()) {
                        continue;
                    }
                    Path candidate = head;
                    candidate.insert(candidate.end(), tail.begin(), tail.end());
                    candidates.push_back(std::move(candidate));
                }
            }
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Path& a, const Path& b) { return squaredLengths(a) < squaredLengths(b); });
        if (!candidates.empty()) {
            path = std::move(candidates.front());
        }
    }

    if (path.empty()) {
        return false;
    }
    path.push_back(point);
    // Points behind the hero (a turn of more than 90° at the first point) are skipped.
    while (path.size() >= 2) {
        const Point toFirst = path[0] - from;
        const Point onward = path[1] - path[0];
        if (toFirst.x * onward.x + toFirst.y * onward.y >= 0) {
            break;
        }
        path.erase(path.begin());
    }
    path.insert(path.begin(), from);

    _path = path;
    setBasePosition(point);
    Route route;
    route.reserve(path.size());
    for (const Point& p : path) {
        route.emplace_back(p);
    }
    getMover().setRoute(route);
    move();
    return true;
}

void Hero::stop_update(float dt) {
    UnitDesant::stop_update(dt);
    // A hero brought to 0 this frame is dying: standing must not bring it back.
    if (_regeneration == 0 || getCurrentHealth() <= 0) {
        return;
    }
    setCurrentHealth(std::min(fullHealth(), getCurrentHealth() + _regeneration * dt));
}

void Hero::die_update(float dt) {
    UnitDesant::die_update(dt);
    _deathTime += dt;
    // The screen sees the refill through the observer; the health itself stays 0, so the
    // killer is not credited again.
    const float duration = getDeathDuration();
    const float shown =
        duration > 0 ? std::min(fullHealth(), _deathTime * (fullHealth() / duration)) : fullHealth();
    const bool locked = _healthLocked;
    unlockHealth();
    observerHealth().pushevent(shown, fullHealth());
    if (locked) {
        lockHealth();
    }
}

void Hero::on_die() {
    UnitDesant::on_die();
    lockHealth();
    _deathTime = 0;
}

void Hero::on_die_finish() {
    // "live" is pushed while the death is being left; a table that leaves it again on "live"
    // must not finish the death twice.
    if (_finishingDeath) {
        return;
    }
    _finishingDeath = true;
    runEvent("on_die_finish");
    allowDeathAgain();
    setCurrentHealth(fullHealth());
    push_event(event_live);
    unlockHealth();
    _finishingDeath = false;
}

void Hero::lockHealth() {
    if (!_healthLocked) {
        observerHealth().lockEvents();
        _healthLocked = true;
    }
}

void Hero::unlockHealth() {
    if (_healthLocked) {
        observerHealth().unlockEvents();
        _healthLocked = false;
    }
}

} // namespace sw
