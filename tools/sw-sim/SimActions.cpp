/*
 * Carries out the two player actions that are not tower work, sending the hero and dropping a
 * battle item, and words each outcome as text. A refusal is an ordinary result string, not an
 * error. ItemBox keeps the time at which each item is ready again, taken from the item's table at
 * the level stored in UserData, so the store must be set up first.
 */
#include "sw-sim/SimActions.h"

#include "common.h"
#include "game/DataBase.h"
#include "game/UnitsInfo.h"
#include "game/gameboard/GameBoard.h"
#include "game/unit/Hero.h"
#include "support/UserData.h"

#include <cstdio>

namespace sw::sim {

namespace {

// The board drops an item within this distance of a route of the item's layer.
constexpr float kItemRouteDistance = 70;
// Frame times are sums of dt: a use due exactly at the end of a cooldown is not early.
constexpr double kTimeSlack = 1e-6;

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

std::string point(const Point& p) {
    return "(" + number(p.x) + ", " + number(p.y) + ")";
}

} // namespace

std::string sendHero(Unit* unit, const Point& target) {
    auto* hero = dynamic_cast<Hero*>(unit);
    // The cast of a null unit is null too, so a level without a hero ends here.
    if (!hero) {
        return "refused: no hero on this level";
    }
    if (hero->getCurrentStateId() == MachineUnit::state_death) {
        return "refused: the hero is dead";
    }
    // Read before moveTo, so the text gives the point the order was issued from.
    const Point from = hero->getPosition();
    if (!hero->moveTo(target)) {
        return "refused: no path from " + point(from) + " to " + point(target) + " along the routes";
    }
    return "sent the hero from " + point(from) + " to " + point(target) + " over " +
           toStr(int(hero->getPath().size())) + " points";
}

int storedItemLevel(const std::string& name) {
    return UserData::shared().get<int>("BonusItemLevel" + name, 0);
}

std::optional<float> itemCooldown(const std::string& name) {
    const int level = storedItemLevel(name);
    const DataBase& db = DataBase::shared();
    // A negative level is turned away before the cast, which would make -1 a huge unsigned level.
    if (level < 0 || !db.isExist(name, "cooldown", unsigned(level))) {
        return std::nullopt;
    }
    return db.get<float>(name, "cooldown", unsigned(level));
}

std::string ItemBox::use(GameBoard& board, const std::string& name, const Point& at, double now) {
    // With a cooldown of 10 s used at 5 s, the item is ready at 15: a use at 14.9 is refused, one
    // at 14.9999995 passes.
    if (const auto ready = _readyAt.find(name); ready != _readyAt.end() && now + kTimeSlack < ready->second) {
        return "refused: cooling down (ready at " + number(ready->second) + ", " +
               number(ready->second - now) + " s left)";
    }
    // The board decides first; the route is tested only afterwards, to tell an off-route point
    // from other failures. Neither failure starts a cooldown.
    if (!board.createBonusItem(at, name)) {
        const UnitLayer layer = kxUnitInfo::shared().info(name).layer;
        if (!board.checkPointOnRoute(at, kItemRouteDistance, layer)) {
            return "refused: off route (" + point(at) + " is farther than " + toStr(int(kItemRouteDistance)) +
                   " from every " + (layer == UnitLayer::any ? std::string() : unitLayerToStr(layer) + " ") +
                   "route)";
        }
        return "failed: the board dropped nothing (see the log)";
    }
    const std::optional<float> cooldown = itemCooldown(name);
    if (cooldown) {
        _readyAt[name] = now + double(*cooldown);
    }
    return "dropped " + name + " at " + point(at) + ", stored level " + toStr(storedItemLevel(name)) + ", " +
           (cooldown ? "cooldown " + number(*cooldown) + " s" : std::string("no cooldown in its table"));
}

} // namespace sw::sim
