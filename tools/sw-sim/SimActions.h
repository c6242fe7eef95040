#pragma once

#include "base/Geometry.h"

#include <map>
#include <optional>
#include <string>

namespace sw {
class GameBoard;
class Unit;
} // namespace sw

namespace sw::sim {

// A tap in hero mode: the board's hero walks to the point along the routes. The result's
// text; refused without a hero, while it is dead (the screen leaves hero mode off then), or
// when no path reaches the point.
std::string sendHero(Unit* hero, const Point& point);

// The item's level in the player's store ("BonusItemLevel" + name, default 0).
int storedItemLevel(const std::string& name);

// The cooldown the skills box gives an item: its table's "cooldown" at the stored item level,
// unclamped as the box reads it; none when the table has
// no value there (the box then keeps the button's own duration, which the simulator does not
// know).
std::optional<float> itemCooldown(const std::string& name);

// The battle items the player drops from the skills box. Each accepted use starts that item's
// cooldown, within which the item is refused; the stock is not modelled.
class ItemBox {
public:
    // `now`: battle seconds. The result's text.
    std::string use(GameBoard& board, const std::string& name, const Point& point, double now);

private:
    // Battle seconds from which each used item may be used again.
    std::map<std::string, double> _readyAt;
};

} // namespace sw::sim
