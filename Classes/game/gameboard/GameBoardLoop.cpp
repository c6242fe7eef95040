#include "GameBoard.h"

#include "GameServices.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "game/BattleHost.h"
#include "game/Collection.h"
#include "game/LevelParams.h"
#include "game/TowersInfo.h"
#include "game/UnitsInfo.h"
#include "game/WaveGenerator.h"
#include "support/Achievements.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sw {

namespace {

bool hasCreep(const std::vector<Unit::Pointer>& units) {
    return std::any_of(units.begin(), units.end(),
                       [](const Unit::Pointer& unit) { return unit->getType() == UnitType::creep; });
}

bool targets(const Unit& shooter, const Unit& target) {
    const Unit::Targets& list = shooter.get_targets();
    return std::any_of(list.begin(), list.end(),
                       [&](const Unit::Pointer& held) { return held.ptr() == &target; });
}

// Truncated towards 0 and saturated at the int range; NaN reads 0.
int wholeNumber(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int>(
        std::clamp(value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

} // namespace

bool GameBoard::ById::operator()(const Unit::Pointer& a, const Unit::Pointer& b) const {
    return a->getObjectId() < b->getObjectId();
}

bool GameBoard::isDying(const Unit& unit) const {
    // The set orders by id alone, so a probe needs no reference of its own.
    return std::any_of(_dying.begin(), _dying.end(),
                       [&](const Unit::Pointer& held) { return held.ptr() == &unit; });
}

const std::vector<Unit::Pointer> GameBoard::getDying() const {
    return std::vector<Unit::Pointer>(_dying.begin(), _dying.end());
}

void GameBoard::update(float dt) {
    WaveGenerator::shared().update(dt);
    if (!_gameStarted) {
        return;
    }
    if (!_gameFinished) {
        refreshTargetsForTowers();
    }
    createPreloadedUnits(dt);

    // Units come and go while they update (spawns, bonus units, deaths ending): the frame
    // walks what was there at its start and keeps it alive.
    std::vector<Unit::Pointer> snapshot = _units;
    snapshot.insert(snapshot.end(), _dying.begin(), _dying.end());
    std::vector<Unit::Pointer> dead;
    std::vector<Unit::Pointer> arrived;
    for (const Unit::Pointer& unit : snapshot) {
        unit->update(dt);
        // A bullet's end is never a kill nor an arrival: it leaves the board itself when its
        // death state ends, hit or miss.
        if (unit->isBullet()) {
            continue;
        }
        if (unit->getCurrentHealth() <= 0 && !isDying(*unit)) {
            dead.push_back(unit);
        } else if (unit->getMoveFinished() && unit->getType() == UnitType::creep) {
            arrived.push_back(unit);
        }
    }

    for (const Unit::Pointer& unit : dead) {
        if (!eraseUnit(*unit)) {
            continue;
        }
        preDeath(*unit);
        // Its death ran its whole course before the board saw it die: it leaves at once.
        const auto ended = std::find(_deathsEnded.begin(), _deathsEnded.end(), unit);
        if (ended != _deathsEnded.end()) {
            _deathsEnded.erase(ended);
            death(*unit);
        }
    }
    // Forgotten once the unit left the board another way or was healed back: a later death
    // of it is a death of its own.
    std::erase_if(_deathsEnded, [&](const Unit::Pointer& unit) {
        return unit->getCurrentHealth() > 0 || std::find(_units.begin(), _units.end(), unit) == _units.end();
    });

    for (const Unit::Pointer& unit : getDying()) {
        if (unit->getCurrentHealth() <= 0) {
            continue;
        }
        if (BattleHost* battle = BattleHost::current()) {
            battle->onDeathCanceled(*unit);
        }
        _units.push_back(unit);
        _dying.erase(unit);
    }

    for (const Unit::Pointer& unit : arrived) {
        if (eraseUnit(*unit)) {
            remove(*unit);
        }
    }

    checkWaveFinished();
    checkGameFinished();
}

void GameBoard::preDeath(Unit& unit) {
    const Unit::Pointer keep(&unit);
    // Content may have started the death itself ("die" pushed by its own events); stopping
    // the machine now would cut that death short and the unit would never leave.
    const bool deathRunning = unit.getCurrentStateId() == MachineUnit::state_death ||
                              std::find(_deathsEnded.begin(), _deathsEnded.end(), keep) != _deathsEnded.end();

    const int reward = wholeNumber(unit.getCost());
    ScoreCounter::shared().addMoney(currency::kLevelMoney, reward, false);
    Achievements& achievements = Achievements::shared();
    achievements.process("collect_gold", reward);
    // One per attacker killed: towers, the hero and bonus units ending themselves are no kills.
    if (unitSide(unit.getType()) == 2) {
        achievements.process("kill_enemies", 1);
    }
    _finish[FinishLevelParams::kMoneyEarned] += reward;

    if (BattleHost* battle = BattleHost::current()) {
        battle->onDeathUnit(unit);
    }
    const std::vector<Unit::Pointer> units = _units;
    for (const Unit::Pointer& other : units) {
        other->remove_target(&unit);
    }
    if (_routeUnit.ptr() == &unit) {
        refreshRouteUnit();
    }
    unit.capture_targets({});
    if (!deathRunning) {
        unit.stop();
        unit.die();
    }
    _dying.insert(keep);
}

void GameBoard::remove(Unit& unit) {
    const Unit::Pointer keep(&unit);
    unit.stopAllLoopedSounds();
    if (unit.getLifeCost() > 0) {
        onPlayerDamaged(unit.getLifeCost());
    }
    if (BattleHost* battle = BattleHost::current()) {
        battle->removeObject(unit);
    }
    const std::vector<Unit::Pointer> units = _units;
    for (const Unit::Pointer& other : units) {
        if (targets(*other, unit)) {
            other->capture_targets({});
        }
    }
}

void GameBoard::onPredelayWave(const WaveInfo& wave, float delay) {
    BattleHost* battle = BattleHost::current();
    if (battle) {
        if (wave.index == 0) {
            battle->onStartGame();
        }
        for (const TripleRoute& route : _routes) {
            if (route.type == wave.type) {
                battle->createRoutesMarkers(route.main, route.type);
            }
        }
        if (!wave.creeps.empty() && !wave.routeIndices.empty()) {
            showWaveIcon(*battle, wave, delay);
        }
    }
    WaveGenerator::shared().pause();
}

// Only an icon releases a wave, so every announced wave gets one: where its first creep's
// route index and layer agree, on that route; otherwise on the route that creep walks.
void GameBoard::showWaveIcon(BattleHost& battle, const WaveInfo& wave, float delay) {
    const std::string& creep = wave.creeps.front();
    const unsigned index = wave.routeIndices.front();
    const UnitLayer layer = kxUnitInfo::shared().info(creep).layer;
    if (index < _routes.size() && _routes[index].type == layer) {
        battle.createIconForWave(_routes[index].main, wave, layer, {}, delay);
        return;
    }
    const bool layerHasRoute = std::any_of(_routes.begin(), _routes.end(),
                                           [&](const TripleRoute& route) { return route.type == layer; });
    const std::string what = "wave " + toStr(wave.index) + ": route " + toStr(index) +
                             " is a route of its first creep's layer (" + creep + ", " +
                             unitLayerToStr(layer) + ")";
    if (layerHasRoute) {
        contentErrorAt(__FILE__, __LINE__, (what + "; the icon stands on the creep's own lane").c_str(),
                       _levelFile, "");
        battle.createIconForWave(getRandomRoute(layer, index, RouteSubType::main), wave, layer, {}, delay);
    } else if (!_routes.empty()) {
        contentErrorAt(__FILE__, __LINE__,
                       (what + "; no route has that layer, the icon stands on route 0").c_str(), _levelFile,
                       "");
        battle.createIconForWave(_routes.front().main, wave, _routes.front().type, {}, delay);
    } else {
        contentErrorAt(__FILE__, __LINE__, (what + "; the level has no route, so no icon").c_str(),
                       _levelFile, "");
    }
}

void GameBoard::onStartWave(const WaveInfo& wave) {
    const unsigned count = WaveGenerator::shared().getWavesCount();
    if (_levelIndex >= 0 && wave.index >= 0 && unsigned(wave.index) >= count / 2) {
        UserData::shared().level_incReplayCount(_levelIndex, int(_gameMode));
    }
    _gameStarted = true;
    if (BattleHost* battle = BattleHost::current()) {
        battle->onStartWave(wave);
    }
}

void GameBoard::onFinishWave() {
    _waveFinished = true;
}

void GameBoard::onFinishWaves() {
    _wavesFinished = true;
}

bool GameBoard::checkWaveFinished() {
    if (!_waveFinished || hasCreep(_units)) {
        return false;
    }
    if (BattleHost* battle = BattleHost::current()) {
        battle->onWaveFinished();
    }
    return true;
}

bool GameBoard::checkGameFinished() {
    const bool lost = ScoreCounter::shared().getMoney(currency::kLives) < 1;
    const bool cleared = _wavesFinished && !hasCreep(_units);
    if (!lost && !cleared) {
        return false;
    }
    BattleHost* battle = BattleHost::current();
    if (battle && !battle->isLevelFinishedAllowed()) {
        return false;
    }
    onFinishGame();
    return true;
}

int GameBoard::starsFor(int livesLeft) const {
    // A lost battle earns nothing, whatever the thresholds (each defaults to 0 in a level).
    if (livesLeft < 1) {
        return 0;
    }
    int stars = 0;
    for (int star = 0; star < 3; ++star) {
        if (_stars[star] <= livesLeft) {
            stars = star + 1;
        }
    }
    return stars;
}

void GameBoard::onFinishGame() {
    const std::vector<Unit::Pointer> units = _units;
    for (const Unit::Pointer& unit : units) {
        unit->stop();
    }
    if (_gameFinished) {
        return;
    }
    _gameFinished = true;

    const int livesLeft = ScoreCounter::shared().getMoney(currency::kLives);
    const int stars = starsFor(livesLeft);
    _finish[FinishLevelParams::kLivesLeft] = livesLeft;
    _finish[FinishLevelParams::kStars] = stars;

    UserData& user = UserData::shared();
    if (livesLeft < 1) {
        Achievements::shared().process("level_failed", 1);
        user.write(k::user::LastGameResult, 1);
    } else {
        user.level_complite(_levelIndex);
        user.level_setScoresByIndex(_levelIndex, int(_gameMode), stars);
        user.write(k::user::LastGameResult, 2);
    }
    Collection::shared().levelResult(_levelIndex, stars);
    if (BattleHost* battle = BattleHost::current()) {
        battle->onFinishGame(_finish);
    }
    LevelParams::shared().onLevelFinished(unsigned(_levelIndex), stars);
    kxTowersInfo::shared().checkAvailabledTowers();
    user.records_setByLevel(_levelIndex, wholeNumber(_levelScore));
    user.save();
    GameServices::submitScore("", user.records_total());
}

} // namespace sw
