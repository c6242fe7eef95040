/*
 * Trades level money for towers and puts creeps on their routes. Building and upgrading check the
 * price first, then make the unit, and charge only when the unit exists, so a missing file costs
 * the player nothing. Selling turns the tower back into a free place, and the money spent, less
 * refunds, gathers in _finish for the end of the battle. Creeps get a lane chosen by layer and
 * index, or a given route and position, then join _units and are announced to the battle if one is
 * running.
 */
#include "game/gameboard/GameBoard.h"

#include "base/Macros.h"
#include "common.h"
#include "game/BattleHost.h"
#include "game/TowerPlace.h"
#include "game/TowersInfo.h"
#include "game/TutorialEvents.h"
#include "support/Achievements.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace sw {

namespace {

const std::string kTowersDirectory = "ini/units/towers/";
const std::string kCreepsDirectory = "ini/units/";
constexpr char kUser_TowerMaxUpgrade_prefix[] = "towermaxupgrade";

std::string towerFile(const std::string& name, int level) {
    return "my_my" + name + toStr(level) + ".xml";
}

std::string creepFile(const std::string& name) {
    return "my_my" + name + ".xml";
}

// Used for report texts; anything but left and right reads as main, the same fallback chooseLane
// has.
const char* laneName(RouteSubType lane) {
    switch (lane) {
    case RouteSubType::left:
        return "left";
    case RouteSubType::right:
        return "right";
    default:
        return "main";
    }
}

} // namespace

// The sum is made in long long because two large int balances could overflow an int, and it is
// then clamped back to the int range.
int GameBoard::getMoneyLevel() const {
    const ScoreCounter& scores = ScoreCounter::shared();
    const long long money = static_cast<long long>(scores.getMoney(currency::kLevelMoney)) +
                            scores.getMoney(currency::kReserveMoney);
    return static_cast<int>(
        std::clamp<long long>(money, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Level money goes first and the reserve covers the rest: with 30 in the level, a price of 45
// takes 30 and then 15 from the reserve. The total is not compared with the amount here;
// createTower and upgradeTower do that before they call.
void GameBoard::subMoneyLevel(int amount) {
    ScoreCounter& scores = ScoreCounter::shared();
    const int free = scores.getMoney(currency::kLevelMoney);
    const int subFree = free >= amount ? amount : free;
    const int subPrem = amount - subFree;
    // Both hold as long as neither the level money nor the amount is negative.
    SW_ASSERT(subFree >= 0);
    SW_ASSERT(subPrem >= 0);
    scores.subMoney(currency::kLevelMoney, subFree, false);
    if (subPrem > 0) {
        scores.subMoney(currency::kReserveMoney, subPrem, true);
    }
}

// Touches neither the board nor the money, so a caller can stop on an empty result with nothing to
// undo. For an upgrade, previous is the tower being replaced; for a new tower it is null.
Unit::Pointer GameBoard::buildTower(const std::string& name, int level, Unit* previous) {
    const std::string file = towerFile(name, level);
    const std::string path = kTowersDirectory + file;
    if (!isFileExist(path)) {
        contentErrorAt(__FILE__, __LINE__, "tower: the tower level's unit file exists", path, "");
        return {};
    }
    Unit::Pointer tower = Unit::create(kTowersDirectory, file, previous);
    if (!tower) {
        contentErrorAt(__FILE__, __LINE__, "tower: the tower level's unit file can be read", path, "");
    }
    return tower;
}

// Builds level 1 on the place selected in the battle. Null means no battle, no selected place, too
// little money or no usable unit file, and in each case nothing has been charged.
Unit* GameBoard::createTower(const std::string& name) {
    BattleHost* battle = BattleHost::current();
    // No battle gives a null place, so once the check below has passed, battle can be used without
    // a test of its own.
    const TowerPlace::Pointer place(battle ? battle->getSelectedTowerPlaces() : nullptr);
    if (!place) {
        return nullptr;
    }
    const unsigned price = kxTowersInfo::shared().getCost(name, 1);
    // Both sides are widened, since int against unsigned would turn a negative balance into a huge
    // one: -5 would compare as 4294967291 and pass.
    if (static_cast<long long>(getMoneyLevel()) < price) {
        return nullptr;
    }
    // Made before anything is charged: without its file nothing changes.
    const Unit::Pointer tower = buildTower(name, 1, nullptr);
    if (!tower) {
        return nullptr;
    }
    subMoneyLevel(static_cast<int>(price));
    const Point position = place->getPosition();
    // Position, health and radius rate are set before addUnit, because the unit already runs its
    // creation event inside that call.
    tower->setPosition(position);
    tower->setCurrentHealth(100);
    tower->setRadiusRate(place->getRateRadius());
    addUnit(*tower);

    battle->createSubMoneyNode(static_cast<int>(price), position);
    battle->eraseTowerPlace(*place);
    battle->onCreateUnit(*tower);

    Achievements::shared().process("spend_gold", static_cast<int>(price));
    Achievements::shared().process("build_tower", 1);
    _finish[FinishLevelParams::kMoneySpent] += static_cast<int>(price);
    return tower.ptr();
}

// An upgrade is a new unit that takes the old one's place, so after success the caller must go on
// with the returned pointer. Null means that the old tower still stands as it was, or was not on
// the board to begin with.
Unit* GameBoard::upgradeTower(Unit* tower) {
    if (!tower) {
        return nullptr;
    }
    // This reference keeps the old tower alive after the board lets go of it, as it is still
    // handed to releaseReferences and the battle below.
    const Unit::Pointer old(tower);
    // A tower wrecked or sold has left the board (a menu may still be open on it): its next
    // level would stand on a place that is free again.
    const bool standing = old == _base || std::find(_units.begin(), _units.end(), old) != _units.end();
    if (!standing) {
        return nullptr;
    }
    const std::string name = old->getName();
    const int level = old->getLevel();
    const int maxlevel = old->getMaxLevel();
    // The caller must not ask for more than the top level.
    SW_ASSERT(level < maxlevel);

    // The price is that of the level being reached: a level 2 tower pays the cost listed for 3.
    const unsigned price = kxTowersInfo::shared().getCost(name, static_cast<unsigned>(level + 1));
    if (static_cast<long long>(getMoneyLevel()) < price) {
        return nullptr;
    }
    // Made while the old tower still stands and is passed along as the previous one; a failure
    // here leaves it in place.
    const Unit::Pointer next = buildTower(name, level + 1, old.ptr());
    if (!next) {
        return nullptr;
    }
    // The radius rate came from the tower's place, so it has to be carried over by hand or the
    // bonus of the place would be lost.
    next->setRadiusRate(old->getRadiusRate());
    next->setLevel(level + 1);
    next->setMaxLevel(maxlevel);
    const Point position = old->getPosition();
    next->setPosition(position);

    eraseUnit(*old);
    // The base can be upgraded as well. Were _base left on the old unit, the standing test above
    // would accept that unit again after it was replaced.
    if (_base == old) {
        _base = next;
    }
    addUnit(*next);

    subMoneyLevel(static_cast<int>(price));
    releaseReferences(*old);
    if (BattleHost* battle = BattleHost::current()) {
        battle->removeObject(*old);
        battle->createSubMoneyNode(static_cast<int>(price), position);
    }

    Achievements& achievements = Achievements::shared();
    achievements.process("spend_gold", static_cast<int>(price));
    achievements.process("upgrade_tower", 1);
    UserData& user = UserData::shared();
    const std::string key = kUser_TowerMaxUpgrade_prefix + name;
    // Keeps the highest level ever reached with this tower: if 4 is stored, an upgrade to 2 leaves
    // 4.
    user.write(key, std::max(user.get<int>(key, 0), level + 1));
    if (level + 1 == maxlevel) {
        achievements.process("upgrade_towermax", 1);
    }
    _finish[FinishLevelParams::kMoneySpent] += static_cast<int>(price);

    TutorialEvents::dispatch("level_upgradetower");
    return next.ptr();
}

// Sells the tower and frees its place. The refund depends on eraseUnit finding the tower, so a
// second call with a tower already gone pays nothing.
void GameBoard::removeTower(Unit* tower) {
    if (!tower) {
        return;
    }
    const Unit::Pointer sold(tower);
    if (!eraseUnit(*sold)) {
        return;
    }
    // The level is raised to at least 0 before the cast, as -1 would become a huge unsigned level.
    const unsigned refund = kxTowersInfo::shared().getSellCost(
        sold->getName(), static_cast<unsigned>(std::max(0, sold->getLevel())));
    // createTower erased the place when it built, so a new one is made from what the tower kept:
    // its position and radius rate. It starts active and can be built on without paying to dig.
    TowerPlaseDef place;
    place.position = sold->getPosition();
    place.active = true;
    place.radiusRate = sold->getRadiusRate();

    sold->stopAllLoopedSounds();
    releaseReferences(*sold);
    // The whole refund becomes level money, even if part of the price was taken from the reserve.
    ScoreCounter::shared().addMoney(currency::kLevelMoney, static_cast<int>(refund), false);
    if (BattleHost* battle = BattleHost::current()) {
        battle->addTowerPlace(place);
        battle->removeObject(*sold);
    }

    // Leaves the net sum: a tower bought for 100 and sold for 60 counts as 40 spent.
    _finish[FinishLevelParams::kMoneySpent] -= static_cast<int>(refund);
    Achievements::shared().process("collect_gold", static_cast<int>(refund));
    Achievements::shared().process("sell_tower", 1);
}

// The place must exist and still be inactive. Without a battle it is paid for and opened all the
// same, and only the price display is left out.
void GameBoard::activateTowerPlace(TowerPlace* place) {
    SW_ASSERT(place);
    SW_ASSERT(place->getActive() == false);
    const int price = kxTowersInfo::shared().getCostFotDig();
    subMoneyLevel(price);
    if (BattleHost* battle = BattleHost::current()) {
        battle->createSubMoneyNode(price, place->getPosition());
    }
    place->setActive(true);
}

UnitWithFadeEffects::Pointer GameBoard::buildCreep(const std::string& name) {
    const std::string file = creepFile(name);
    const std::string path = kCreepsDirectory + file;
    if (!isFileExist(path)) {
        contentErrorAt(__FILE__, __LINE__, "creep: the creep's unit file exists", path, "");
        return {};
    }
    UnitWithFadeEffects::Pointer creep = UnitWithFadeEffects::create(kCreepsDirectory, file);
    if (!creep) {
        contentErrorAt(__FILE__, __LINE__, "creep: the creep's unit file can be read", path, "");
    }
    return creep;
}

// Sends a creep down a lane of its own layer. If no route has that layer, the creep is dropped
// before it joins _units, and a wave goes on without it.
void GameBoard::createCreep(const std::string& name, RouteSubType lane, unsigned routeIndex, unsigned score,
                            float healthRate) {
    const UnitWithFadeEffects::Pointer creep = buildCreep(name);
    if (!creep) {
        return;
    }
    // The score becomes the unit's cost, which preDeath pays out as the reward for the kill.
    creep->setCost(score);
    creep->setRate(healthRate);

    const UnitLayer layer = creep->getUnitLayer();
    std::size_t position = 0;
    RouteSubType taken = RouteSubType::main;
    const Route* route = chooseLane(layer, routeIndex, lane, &position, &taken);
    if (!route) {
        // The key joins creep name and layer, so fifty creeps of one kind log the fault once per
        // level file.
        if (firstReport("layer " + name + " " + unitLayerToStr(layer))) {
            contentErrorAt(
                __FILE__, __LINE__,
                ("a route of the creep's layer: creep " + name + ", layer " + unitLayerToStr(layer)).c_str(),
                _levelFile, "");
        }
        return;
    }
    if (route->empty() && firstReport("lane " + toStr(position) + " " + laneName(taken))) {
        // The creep has finished its route at once and arrives in the next update.
        contentErrorAt(
            __FILE__, __LINE__,
            ("the lane has points: route " + toStr(position) + ", lane " + laneName(taken)).c_str(),
            _levelFile, "");
    }
    creep->getMover().setRoute(*route);
    creep->move();

    _units.push_back(creep);
    if (BattleHost* battle = BattleHost::current()) {
        battle->onCreateUnit(*creep);
        battle->addObject(*creep, creep->getLocalZOrder());
    }
}

// Starts a creep at a given point with a given route, with no choice of lane or layer check.
void GameBoard::createCreep(const std::string& name, const Route& route, const Point& position,
                            unsigned score, float healthRate) {
    const UnitWithFadeEffects::Pointer creep = buildCreep(name);
    if (!creep) {
        return;
    }
    creep->setCost(score);
    creep->setRate(healthRate);
    // An empty route (a holder whose route is used up) leaves the creep finished: it arrives.
    creep->getMover().setRoute(route);
    creep->move();
    // Set last, after setRoute and move, so the given position is the one that stands.
    creep->getMover().setLocation(position);

    _units.push_back(creep);
    if (BattleHost* battle = BattleHost::current()) {
        battle->onCreateUnit(*creep);
        battle->addObject(*creep, creep->getLocalZOrder());
    }
}

// Returns a pointer into _routes, good only until the routes are replaced. On null both outputs
// keep what the caller put in them; position is an index into _routes, not a key from the level
// file.
const Route* GameBoard::chooseLane(UnitLayer layer, unsigned routeIndex, RouteSubType lane,
                                   std::size_t* position, RouteSubType* taken) const {
    std::vector<std::size_t> candidates;
    // An index whose route has the right layer stands alone as candidate, so the remainder below
    // is 0 and that route is taken. Otherwise all routes of the layer compete.
    if (routeIndex < _routes.size() && _routes[routeIndex].type == layer) {
        candidates.push_back(routeIndex);
    } else {
        for (std::size_t i = 0; i < _routes.size(); ++i) {
            if (_routes[i].type == layer) {
                candidates.push_back(i);
            }
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    // The index, not chance, picks among the candidates.
    const std::size_t chosen = candidates[routeIndex % candidates.size()];
    if (lane == RouteSubType::random) {
        // Draws a value from 0 to 2; the switch below sends whatever is neither left nor right to
        // the main lane.
        lane = static_cast<RouteSubType>(lrand48() % 3);
    }
    const TripleRoute& route = _routes[chosen];
    *position = chosen;
    switch (lane) {
    case RouteSubType::left:
        *taken = RouteSubType::left;
        return &route.left;
    case RouteSubType::right:
        *taken = RouteSubType::right;
        return &route.right;
    default:
        *taken = RouteSubType::main;
        return &route.main;
    }
}

// Gives a copy that outlives a change of _routes, or an empty route if the layer has none.
Route GameBoard::getRandomRoute(UnitLayer layer, unsigned routeIndex, RouteSubType lane) const {
    std::size_t position = 0;
    RouteSubType taken = RouteSubType::main;
    const Route* route = chooseLane(layer, routeIndex, lane, &position, &taken);
    return route ? *route : Route();
}

// True only the first time a key is seen for the current level file. A different file clears the
// memory; loading the same file again does not, so a restart stays quiet about known faults.
bool GameBoard::firstReport(const std::string& key) {
    if (_reportedFile != _levelFile) {
        _reportedFile = _levelFile;
        _reported.clear();
    }
    return _reported.insert(key).second;
}

} // namespace sw
