#pragma once

#include <string>

namespace sw {

// A unit's kind; the high byte is its side (0 neutral, 1 defenders, 2 attackers), and two
// units may target each other only when their sides differ.
enum class UnitType : unsigned {
    other = 0x000,
    base = 0x001,
    tower = 0x104,
    desant = 0x108,
    hero = 0x110,
    bullet = 0x120,
    creep = 0x202,
};

inline unsigned unitSide(UnitType type) {
    return static_cast<unsigned>(type) >> 8;
}

// Unrecognised text reads as `other`.
UnitType strToUnitType(const std::string& text);
// A code outside the table is a programming error and gives "".
std::string unitTypeToStr(UnitType type);

} // namespace sw
