/*
 * Converts unit types to text and back through one shared table, so both directions agree as long
 * as each name and each code appears once. A new type needs its row here.
 */
#include "game/unit/UnitType.h"

#include "base/Macros.h"

#include <array>
#include <utility>

namespace sw {

namespace {

constexpr std::array<std::pair<const char*, UnitType>, 7> kNames{{
    {"other", UnitType::other},
    {"base", UnitType::base},
    {"tower", UnitType::tower},
    {"desant", UnitType::desant},
    {"hero", UnitType::hero},
    {"bullet", UnitType::bullet},
    {"creep", UnitType::creep},
}};

} // namespace

// The match is exact and case-sensitive: "tower" is found, "Tower" gives other.
UnitType strToUnitType(const std::string& text) {
    for (const auto& [name, type] : kNames) {
        if (text == name) {
            return type;
        }
    }
    return UnitType::other;
}

std::string unitTypeToStr(UnitType type) {
    for (const auto& [name, code] : kNames) {
        if (code == type) {
            return name;
        }
    }
    SW_ASSERT(0);
    return {};
}

} // namespace sw
