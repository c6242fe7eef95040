#pragma once

#include <string>

namespace sw {

// The five equipment factors a unit takes, by unit name, until the equipment service is
// wired in: every factor neutral, so a unit keeps its catalogue values.
struct EquipmentStandIn {
    static float getDamage(const std::string&) { return 1; }
    static float getRadius(const std::string&) { return 1; }
    static float getRate(const std::string&) { return 1; }
    static float getCrit(const std::string&) { return 0; }
    static float getCritvalue(const std::string&) { return 1; }
};

} // namespace sw
