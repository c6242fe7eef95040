#pragma once

#include <string>
#include <vector>

namespace sw {

class TowerPlace;
class Unit;

// What the build and tower menus check before they ask the board to build, upgrade, sell or
// dig, as plain functions: the screens' menus decide what they offer with them, and the
// simulator refuses a scripted action with them. Money is the battle money the board gives
// (level money + reserve money).
namespace buildchecks {

// Why an operation is not offered; `none` when it is.
enum class Refusal {
    none,
    noPlace,
    inactivePlace,
    occupiedPlace,
    excluded,
    locked,
    unaffordable,
    noTower,
    topLevel,
    noSaleOnFirstLevel,
    base,
    notInactive,
};

// A short text for reports: "no such place", "top level", …; "" for none.
const char* refusalText(Refusal refusal);

// The level or the tutorial took the tower out of the build menu.
bool isExcluded(const std::string& tower, const std::vector<std::string>& excluded);
// The player has not unlocked the tower: its upgrade level in the user store is below 1.
bool isLocked(const std::string& tower);
bool isAffordable(unsigned price, int money);
// The tower stands at its maximum level: no upgrade is offered.
bool isTopLevel(const Unit& tower);
// The tower menu offers no sale on the first level.
bool offersSale(int levelIndex);

// The catalogue's prices the menus show and charge.
unsigned buildPrice(const std::string& tower);
unsigned upgradePrice(const Unit& tower);
unsigned digPrice();

// In the order the menus meet them: the place, then the tower, then the money. `occupied`
// tells whether a tower stands on the place.
Refusal checkBuild(const TowerPlace* place, bool occupied, const std::string& tower,
                   const std::vector<std::string>& excluded, int money);
Refusal checkUpgrade(const Unit* tower, int money);
Refusal checkSell(const Unit* tower, int levelIndex);
Refusal checkDig(const TowerPlace* place, int money);

} // namespace buildchecks
} // namespace sw
