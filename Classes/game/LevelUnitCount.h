#pragma once

#include <map>
#include <string>

namespace sw {

// The units a level brings on, by name, as the loading screen counts them before a battle:
// every wave of the mode's list ("waves" for mode 0, else "waves_hard") with its "count"
// (a raider template's wave standing for nine), every creep listed inside a wave, and every
// unit that the unit file of a counted wave or creep spawns. The level's "_d.xml" variant is
// preferred; a missing level file counts nothing. The battle's chest thresholds are drawn
// from the total, so the loading screen and the simulator share this count.
std::map<std::string, unsigned> countLevelUnits(int levelIndex, int mode);

// The sum of the counts.
unsigned totalLevelUnits(const std::map<std::string, unsigned>& counts);

} // namespace sw
