#include "game/unit/Bullet.h"

#include "GeometryUtils.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "game/BattleHost.h"
#include "game/unit/UnitHost.h"
#include "loadxml/ElementPath.h"
#include "loadxml/xmlLoader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sw {

namespace {

// The parabola's landing test allows for the rounding of elapsed ÷ duration.
constexpr double kArrivalTolerance = 1e-9;

// Saturated at the int range and 0 for NaN, as the unit's own depth is.
int depthOf(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483648.f) {
        return std::numeric_limits<int>::max();
    }
    if (value <= -2147483648.f) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

} // namespace

Bullet::Pointer Bullet::create(const std::string& path, Unit* shooter, Unit* target, float rotation,
                               const Point& start) {
    return makeAndInit<Bullet>(path, shooter, target, rotation, start);
}

bool Bullet::init(const std::string& path, Unit* shooter, Unit* target, float rotation, const Point& start) {
    if (!Unit::init("", path)) {
        return false;
    }
    if (!_unknownTrajectory.empty()) {
        const auto document = xmlLoader::getDoc(path);
        const pugi::xml_node root = document ? document->document_element() : pugi::xml_node();
        const bool trajectoryKnown = false;
        SW_CONTENT_ERROR_AT(trajectoryKnown, path, attributePath(root, "trajectory"));
        log("Bullet: trajectory [%s] is neither \"line\" nor \"parabolic\"; the bullet flies a line",
            _unknownTrajectory.c_str());
    }

    _shooter = shooter;
    _targetUnit = target;
    if (shooter) {
        setDamageBySector(shooter->getDamageBySector());
        setDamageBySectorAngle(shooter->getDamageBySectorAngle());
        setAllowTargets(shooter->getAllowTargets());
    }
    setType(UnitType::bullet);

    // Drawn before the spread, so a seeded battle draws in one order.
    if (_trajectory == Trajectory::parabolic && !_parabolicDurationGiven) {
        _parabolicDuration = 1 + 0.4f * random(-1, 1);
    }
    _aimOffset = bodyPartOffset();
    if (target) {
        const std::string spread = target->getParamCollection().get("random_bullet");
        if (!spread.empty()) {
            const Point range = strToPoint(spread);
            _aimOffset.x += random(-1, 1) * range.x / 2;
            _aimOffset.y += random(-1, 1) * range.y / 2;
        }
    }

    _start = start;
    setPosition(start);
    refreshAimPoint();
    if (_trajectory == Trajectory::parabolic) {
        if (_parabolicHeight == 0) {
            _parabolicHeight = kDefaultParabolicHeight;
        }
        _elapsed = 0;
    }
    setRotation(rotation);
    place(start);
    return true;
}

bool Bullet::setProperty(const std::string& name, const std::string& value) {
    if (name == "trajectory") {
        _unknownTrajectory.clear();
        if (value == "parabolic") {
            _trajectory = Trajectory::parabolic;
        } else {
            _trajectory = Trajectory::line;
            if (value != "line") {
                // Empty text is no trajectory either; keep something the log can quote.
                _unknownTrajectory = value.empty() ? "\"\"" : value;
            }
        }
    } else if (name == "parabolicheight") {
        _parabolicHeight = strToFloat(value);
    } else if (name == "parabolicduration") {
        _parabolicDuration = strToFloat(value);
        _parabolicDurationGiven = true;
    } else if (name == "steering") {
        _steering = strToBool(value);
    } else if (name == "bodypart") {
        _bodyPart = value;
    } else if (name == "stuck") {
        _stuck = strToBool(value);
    } else {
        return Unit::setProperty(name, value);
    }
    return true;
}

Point Bullet::bodyPartOffset() const {
    if (!_targetUnit || _bodyPart.empty()) {
        return Point();
    }
    return strToPoint(_targetUnit->getParamCollection().get(_bodyPart));
}

void Bullet::refreshAimPoint() {
    // Without a target the bullet comes down where it was fired.
    _aimPoint = _targetUnit ? _targetUnit->getPosition() + _aimOffset : _start;
    _aimComputed = true;
}

const Point& Bullet::getAimPoint() {
    if (!_aimComputed) {
        refreshAimPoint();
    }
    return _aimPoint;
}

void Bullet::place(const Point& position) {
    setPosition(position);
    const float z = getUnitLayer() == UnitLayer::sky ? 9000.f : -position.y;
    setLocalZOrder(depthOf(float(getAdditionalZ()) + z));
}

void Bullet::readyfire_update(float dt) {
    if (_steering || !_aimComputed) {
        refreshAimPoint();
    }
    const Point current = getPosition();
    Point next = current;
    bool arrived = false;
    if (_trajectory == Trajectory::line) {
        const Point remaining = _aimPoint - current;
        const float radius = getRadius();
        if (remaining.x * remaining.x + remaining.y * remaining.y <= radius * radius) {
            arrived = true;
        } else {
            const float distance = remaining.length();
            const float step = dt * getMover().getVelocity();
            // Landing on the point itself, with no rounding left over, lets the next frame's
            // test hold even for a radius of 0.
            next = step >= distance ? _aimPoint : current + remaining.normalized() * step;
        }
    } else {
        _elapsed += dt;
        const double t = _parabolicDuration > 0 ? std::min(double(_elapsed) / _parabolicDuration, 1.0) : 1.0;
        const double rise = 1 - (2 * t - 1) * (2 * t - 1);
        next.x = float(_start.x + (double(_aimPoint.x) - _start.x) * t);
        next.y = float(_start.y + (double(_aimPoint.y) - _start.y) * t + _parabolicHeight * rise);
        arrived = t >= 1 - kArrivalTolerance;
    }

    if (_targetUnit) {
        const Point heading =
            _trajectory == Trajectory::line ? _targetUnit->getPosition() - next : next - current;
        // A heading of no length has no direction: the sprite keeps the one it has.
        if (heading.x != 0 || heading.y != 0) {
            setRotation(getDirectionByVector(heading));
        }
    }
    place(next);
    // Last, so that the hit (which may move the bullet into the target) sees the bullet where
    // it arrived and nothing here moves it afterwards.
    if (arrived) {
        die();
    }
}

void Bullet::on_die() {
    if (!_shooter || !_targetUnit) {
        return;
    }
    const Pointer keep(this);
    const Unit::Pointer shooter = _shooter;
    const Unit::Pointer target = _targetUnit;
    const Point body = target->getPosition() + bodyPartOffset();
    const float distance = getPosition().distance(body);
    // The damage is the shooter's as it is now: equipment, upgrades and all.
    getEffect().copyFrom(shooter->getEffect());
    if (!(distance < getRadius() || getDamageBySector())) {
        // A miss: no damage, no impact; the bullet goes when its death state ends.
        return;
    }
    setType(shooter->getType());
    applyDamageToTarget(target.ptr());
    Unit::on_die();
    if (_stuck) {
        stick();
    }
    releaseUnits();
}

void Bullet::stick() {
    Node* holder = _targetUnit->getChildByName("bullet_node");
    if (!holder) {
        holder = _targetUnit.ptr();
    }
    Node* parent = getParent();
    const Point onScreen = parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
    const Pointer keep(this);
    // Without cleanup: the impact's actions started by "on_die" go on in the new parent.
    removeFromParent(false);
    holder->addChild(this, kStuckZOrder);
    setPosition(holder->convertToNodeSpace(onScreen));
}

void Bullet::on_die_finish() {
    // Content may lead the machine through death again; the bullet leaves only once.
    if (_finished) {
        return;
    }
    _finished = true;
    const Pointer keep(this);
    runEvent("on_die_finish");
    stopAllLoopedSounds();
    UnitHost::erase(*this);
    if (BattleHost* battle = BattleHost::current()) {
        battle->removeObject(*this);
    }
    removeFromParent();
    releaseUnits();
}

void Bullet::incFrag() {
    if (_shooter) {
        const Unit::Pointer shooter = _shooter;
        shooter->incFrag();
    }
}

void Bullet::releaseUnits() {
    _shooter = nullptr;
    _targetUnit = nullptr;
}

void Bullet::clear() {
    releaseUnits();
}

} // namespace sw
