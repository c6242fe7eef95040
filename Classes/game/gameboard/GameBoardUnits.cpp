#include "game/gameboard/GameBoard.h"

#include "common.h"
#include "game/BattleHost.h"
#include "game/TowerPlace.h"
#include "game/WaveGenerator.h"
#include "support/Achievements.h"
#include "support/ScoreCounter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sw {

namespace {

// Saturated at the int range and 0 for NaN: content can put a unit far off the map.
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

bool isRouteUnit(const Unit& unit) {
    return strToBool(unit.getParamCollection().get("routeunit"));
}

} // namespace

GameBoard::GameBoard() = default;

// Units hold one another (targets, last damagers); clearing each breaks those links, so none
// outlives the board.
GameBoard::~GameBoard() {
    discardUnits();
}

void GameBoard::clear() {
    _routes.clear();
    WaveGenerator::shared().clear();
    // A cleared board is a new one: the started flag, the stars and the score go too, so a
    // board used again does not begin its next battle already running.
    _finish = FinishLevelParams();
    _levelIndex = -1;
    _gameStarted = false;
    _wavesFinished = false;
    _gameFinished = false;
    _waveFinished = false;
    _stars = {1, 1, 1};
    _levelScore = 0;
    discardUnits();
}

void GameBoard::discardUnits() {
    // Moved out first: a unit leaving its death state during clear() calls death(), which must
    // find it already gone.
    std::vector<Unit::Pointer> units = std::move(_units);
    _units.clear();
    units.insert(units.end(), _dying.begin(), _dying.end());
    _dying.clear();
    _deathsEnded.clear();
    for (const PendingUnit& pending : _pendingUnits) {
        units.push_back(pending.unit);
    }
    _pendingUnits.clear();
    if (_base) {
        units.push_back(_base);
    }
    _base.reset(nullptr);
    _routeUnit.reset(nullptr);
    _hero.reset(nullptr);
    for (const Unit::Pointer& unit : units) {
        unit->clear();
    }
}

void GameBoard::createPreloadedUnits(float dt) {
    for (auto entry = _pendingUnits.begin(); entry != _pendingUnits.end();) {
        entry->delay -= dt;
        if (entry->delay <= 0) {
            const Unit::Pointer unit = entry->unit;
            entry = _pendingUnits.erase(entry);
            addUnit(*unit);
        } else {
            ++entry;
        }
    }
}

void GameBoard::addUnit(Unit& unit) {
    const Unit::Pointer held(&unit);
    if (unit.getType() == UnitType::base) {
        _base = held;
        onPlayerDamaged(-strToInt(unit.getParamCollection().get("levelhealth")));
    } else {
        _units.push_back(held);
    }
    if (isRouteUnit(unit)) {
        _routeUnit = held;
    }
    const int z = depthOf(float(unit.getAdditionalZ()) - unit.getPositionY());
    unit.setLocalZOrder(z);
    if (BattleHost* battle = BattleHost::current()) {
        battle->addObject(unit, z);
    }
    unit.runEvent("oncreate");
}

bool GameBoard::eraseUnit(Unit& unit) {
    const auto found = std::find_if(_units.begin(), _units.end(),
                                    [&](const Unit::Pointer& held) { return held.ptr() == &unit; });
    if (found == _units.end()) {
        return false;
    }
    const Unit::Pointer keep = *found;
    _units.erase(found);
    if (_routeUnit.ptr() == &unit) {
        refreshRouteUnit();
    }
    return true;
}

void GameBoard::refreshRouteUnit() {
    _routeUnit.reset(nullptr);
    for (const Unit::Pointer& unit : _units) {
        if (isRouteUnit(*unit)) {
            _routeUnit = unit;
            return;
        }
    }
}

void GameBoard::refreshDynamicRoute(RoutePoint& point) {
    if (_routeUnit) {
        _dynamicPosition = _routeUnit->getPosition();
        point.setDynamicPoint(&_dynamicPosition);
    } else {
        point.setDynamicPoint(nullptr);
    }
}

Unit* GameBoard::getUnitByName(const std::string& name) {
    for (const Unit::Pointer& unit : _units) {
        if (unit->getName() == name) {
            return unit.ptr();
        }
    }
    return nullptr;
}

void GameBoard::onPlayerDamaged(int damage) {
    ScoreCounter::shared().change(currency::kLives, -static_cast<long long>(damage), false);
    if (damage > 0) {
        Achievements::shared().process("skip_enemies", 1);
    }
    if (BattleHost* battle = BattleHost::current()) {
        battle->onPlayerDamaged();
    }
    if (_base) {
        const Unit::Pointer base = _base;
        base->runEvent("on_leveldamage");
        base->runEvent("on_leveldamage_" + toStr(ScoreCounter::shared().getMoney(currency::kLives)));
    }
}

// A unit's targets and its last damager may hold it in turn (their own last damager, their
// targets): a unit that leaves the board (sold, upgraded, or at the end of its death) lets go
// of both, so no such pair outlives the battle, where the board's clear() no longer reaches it.
void GameBoard::releaseReferences(Unit& unit) {
    const Unit::Targets targets = unit.get_targets();
    for (const Unit::Pointer& target : targets) {
        unit.remove_target(target.ptr());
    }
    unit.forgetLastDamager();
}

void GameBoard::death(Unit& unit) {
    const Unit::Pointer keep(&unit);
    const auto dying = _dying.find(keep);
    if (dying == _dying.end() || dying->ptr() != &unit) {
        // Still among the units and dead: its death ended before the board saw it die, so the
        // frame's classification finishes it. A unit healed back is left alone.
        const bool onBoard = std::find(_units.begin(), _units.end(), keep) != _units.end();
        if (onBoard && unit.getCurrentHealth() <= 0 &&
            std::find(_deathsEnded.begin(), _deathsEnded.end(), keep) == _deathsEnded.end()) {
            _deathsEnded.push_back(keep);
        }
        return;
    }
    unit.stopAllLoopedSounds();
    if (BattleHost* battle = BattleHost::current()) {
        battle->removeObject(unit);
        // A wrecked tower gives its place back, free to build on again; nothing is refunded.
        if (unit.getType() == UnitType::tower) {
            TowerPlaseDef place;
            place.position = unit.getPosition();
            place.active = true;
            place.radiusRate = unit.getRadiusRate();
            battle->addTowerPlace(place);
        }
    }
    releaseReferences(unit);
    unit.removeFromParent();
    _dying.erase(dying);
}

void GameBoard::createEffect(Unit& shooter, Unit& target, const std::string& effect) {
    if (BattleHost* battle = BattleHost::current()) {
        battle->createEffect(shooter, target, effect);
    }
}

} // namespace sw
