/*
 * Drives a unit through the creeps it holds. Each call to capture_targets first drops held creeps
 * that are dead, arrived or no longer offered, then takes in new ones, stops them all, and finally
 * chooses between fighting the first, walking to it and walking back to the base point. That base
 * point also centres the reach test, so it has to be set before targets are offered. Death and
 * clear() both empty the held list, but only death sends the living creeps on their way.
 */
#include "game/unit/UnitDesant.h"

#include "GeometryUtils.h"

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

// Where the unit stands to fight: one point inside the melee distance on the enemy's right.
const Point kFightOffset(UnitDesant::kMeleeDistance - 1, 0);
constexpr float kSideAngle = 30;

// A creep let go walks on: with nothing else to move it, it would stand beside the road.
void letGo(Unit& enemy) {
    enemy.capture_targets({});
    enemy.move();
}

bool contains(const Unit::Targets& list, const Unit* unit) {
    return std::any_of(list.begin(), list.end(),
                       [unit](const Unit::Pointer& item) { return item.ptr() == unit; });
}

} // namespace

UnitDesant::Pointer UnitDesant::create(const std::string& directory, const std::string& file) {
    return makeAndInit<UnitDesant>(directory, file, nullptr);
}

bool UnitDesant::checkTargetByRadius(const Unit* target) const {
    return target && checkRadiusByEllipse(_base, target->getPosition(), getRadius());
}

void UnitDesant::capture_targets(const Targets& targets) {
    // Moving and stopping creeps runs code outside this class, which may drop the last outside
    // reference to this unit; this one keeps it alive until the method returns.
    const Pointer keep(this);
    Targets dropped;
    std::erase_if(_held, [&](const Unit::Pointer& enemy) {
        const bool drop =
            enemy->getMoveFinished() || enemy->getCurrentHealth() <= 0 || !contains(targets, enemy.ptr());
        if (drop) {
            dropped.push_back(enemy);
        }
        return drop;
    });
    // Creeps are let go only after the erase has finished, since move() could reach back into
    // _held while it is being rearranged. The dead and the arrived are dropped without being moved
    // again.
    for (const Unit::Pointer& enemy : dropped) {
        if (enemy->getCurrentHealth() > 0 && !enemy->getMoveFinished()) {
            letGo(*enemy);
        }
    }

    if (_held.size() < getMaxTargets()) {
        for (const Unit::Pointer& offered : targets) {
            if (offered && offered->getCurrentHealth() > 0 && !offered->getMoveFinished() &&
                !contains(_held, offered.ptr())) {
                _held.push_back(offered);
            }
        }
    }
    // Stopping runs the creeps' own event lists: walk a copy.
    const Targets held = _held;
    for (const Unit::Pointer& enemy : held) {
        enemy->stop();
    }

    if (_held.empty()) {
        // The qualified call reaches the base version; an unqualified one would re-enter this
        // override.
        Unit::capture_targets({});
        // A dead unit is handed an empty list by the board on its way into death: it stays.
        if (getCurrentHealth() > 0 && !isNearestBase() && getCurrentStateId() != state_move) {
            walkTo(_base);
        }
        return;
    }
    const Unit::Pointer first = _held.front();
    // A unit already walking keeps its route: calling walkTo on every offer would start the walk
    // over each time.
    if (getCurrentStateId() == state_move || isNearestTarget(*first)) {
        Unit::capture_targets({first});
        return;
    }
    walkTo(first->getPosition() + kFightOffset);
}

void UnitDesant::clear() {
    _held.clear();
    Unit::clear();
}

void UnitDesant::update(float dt) {
    MachineUnit::update(dt);
    getEffect().update(dt);
    applyVelocityRate(dt);
    applyTimedDamage(dt);
}

bool UnitDesant::isNearestTarget(const Unit& enemy) const {
    const Point offset = getPosition() - enemy.getPosition();
    if (offset.length() > kMeleeDistance) {
        return false;
    }
    float angle = std::fmod(getDirectionByVector(offset), 360.f);
    // fmod keeps the sign of its argument, so -10 becomes 350 here and passes the second test
    // below, while 45 fails both.
    if (angle < 0) {
        angle += 360;
    }
    return angle <= kSideAngle || angle >= 360 - kSideAngle;
}

bool UnitDesant::isNearestBase() const {
    return getPosition().distance(_base) < kBaseTolerance;
}

void UnitDesant::on_die() {
    Unit::on_die();
    releaseAll();
}

void UnitDesant::releaseAll() {
    // The list is emptied before any creep moves, so code run by letGo sees no held creeps and
    // cannot disturb this loop.
    const Targets held = std::move(_held);
    _held.clear();
    for (const Unit::Pointer& enemy : held) {
        if (enemy->getCurrentHealth() > 0) {
            letGo(*enemy);
        }
    }
}

void UnitDesant::walkTo(const Point& point) {
    getMover().setRoute(Route{RoutePoint(getPosition()), RoutePoint(point)});
    move();
}

} // namespace sw
