#pragma once

#include <array>

namespace sw {

// The skills box's items: their unit names ("ini/units/my_my" + name + ".xml"), their
// database tables and the stems of their start-up level macros (name + "_level").
inline constexpr std::array<const char*, 6> kBonusItems = {
    "bonusitem_lighting", "bonusitem_dynamit",  "bonusitem_landmine",
    "bonusitem_firerain", "bonusitem_firebomb", "bonusitem_icebomb",
};

} // namespace sw
