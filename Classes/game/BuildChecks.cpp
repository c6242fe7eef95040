/*
 * Decides whether building, upgrading, selling or digging is open to the player, and names the
 * first rule that forbids it. The four check functions combine the small tests and prices above
 * them: battle state comes in as arguments, while unlocks and prices are read from the shared user
 * data and tower catalogue. They charge nothing themselves. The order of the tests matters,
 * because it decides which reason is given when several apply, and the null tests must stay ahead
 * of the uses.
 */
#include "game/BuildChecks.h"

#include "game/TowerPlace.h"
#include "game/TowersInfo.h"
#include "game/unit/Unit.h"
#include "support/UserData.h"

#include <algorithm>

namespace sw::buildchecks {

const char* refusalText(Refusal refusal) {
    switch (refusal) {
    case Refusal::none:
        return "";
    case Refusal::noPlace:
        return "no such place";
    case Refusal::inactivePlace:
        return "inactive place";
    case Refusal::occupiedPlace:
        return "occupied place";
    case Refusal::excluded:
        return "excluded tower";
    case Refusal::locked:
        return "locked tower";
    case Refusal::unaffordable:
        return "not affordable";
    case Refusal::noTower:
        return "no tower";
    case Refusal::topLevel:
        return "top level";
    case Refusal::noSaleOnFirstLevel:
        return "no sale on the first level";
    case Refusal::base:
        return "the base";
    case Refusal::notInactive:
        return "not inactive";
    }
    // Reached only by a value outside the enumeration; each listed reason returns inside the
    // switch.
    return "";
}

bool isExcluded(const std::string& tower, const std::vector<std::string>& excluded) {
    return std::find(excluded.begin(), excluded.end(), tower) != excluded.end();
}

bool isLocked(const std::string& tower) {
    return UserData::shared().tower_upgradeLevel(tower) < 1;
}

bool isAffordable(unsigned price, int money) {
    // Both sides are compared as 64-bit signed numbers. Compared as unsigned, a money value of -5
    // would turn into a huge amount and afford everything. A price equal to the money is
    // affordable.
    return static_cast<long long>(price) <= money;
}

bool isTopLevel(const Unit& tower) {
    return tower.getLevel() >= tower.getMaxLevel();
}

bool offersSale(int levelIndex) {
    return levelIndex != 0;
}

unsigned buildPrice(const std::string& tower) {
    return kxTowersInfo::shared().getCost(tower, 1);
}

unsigned upgradePrice(const Unit& tower) {
    // The price is that of the next level: a tower at level 2 asks for level 3. The clamp keeps a
    // negative level from wrapping to a huge unsigned number.
    return kxTowersInfo::shared().getCost(tower.getName(),
                                          static_cast<unsigned>(std::max(0, tower.getLevel() + 1)));
}

unsigned digPrice() {
    // A negative price in the catalogue counts as free instead of wrapping to a huge one.
    return static_cast<unsigned>(std::max(0, kxTowersInfo::shared().getCostFotDig()));
}

Refusal checkBuild(const TowerPlace* place, bool occupied, const std::string& tower,
                   const std::vector<std::string>& excluded, int money) {
    if (!place) {
        return Refusal::noPlace;
    }
    if (!place->getActive()) {
        return Refusal::inactivePlace;
    }
    if (occupied) {
        return Refusal::occupiedPlace;
    }
    // A tower that is both excluded and locked is reported as excluded.
    if (isExcluded(tower, excluded)) {
        return Refusal::excluded;
    }
    if (isLocked(tower)) {
        return Refusal::locked;
    }
    if (!isAffordable(buildPrice(tower), money)) {
        return Refusal::unaffordable;
    }
    return Refusal::none;
}

Refusal checkUpgrade(const Unit* tower, int money) {
    if (!tower) {
        return Refusal::noTower;
    }
    // Tested before the price, so the catalogue is not asked for a level beyond the last.
    if (isTopLevel(*tower)) {
        return Refusal::topLevel;
    }
    if (!isAffordable(upgradePrice(*tower), money)) {
        return Refusal::unaffordable;
    }
    return Refusal::none;
}

Refusal checkSell(const Unit* tower, int levelIndex) {
    if (!tower) {
        return Refusal::noTower;
    }
    // On the first level this reason comes before the one for the base, which is refused on every
    // level.
    if (!offersSale(levelIndex)) {
        return Refusal::noSaleOnFirstLevel;
    }
    if (tower->getType() == UnitType::base) {
        return Refusal::base;
    }
    return Refusal::none;
}

Refusal checkDig(const TowerPlace* place, int money) {
    if (!place) {
        return Refusal::noPlace;
    }
    // The reverse of building: only an inactive place can be dug, and digging is what an active
    // one refuses.
    if (place->getActive()) {
        return Refusal::notInactive;
    }
    if (!isAffordable(digPrice(), money)) {
        return Refusal::unaffordable;
    }
    return Refusal::none;
}

} // namespace sw::buildchecks
