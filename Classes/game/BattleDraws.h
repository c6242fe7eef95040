#pragma once

#include <string>
#include <vector>

namespace sw {

// The battle layer's own random draws (lrand48). The screens and the headless battle both make
// them through these functions, at the same moments, so a battle draws the same numbers in
// the window and in the simulator.

// The chest awards file; each child of its root element's "awards" has a "probability".
extern const char* const kChestAwardsFile;

// One draw at the start of a battle: the first battle music when it is odd, else the second.
const std::string& drawBattleMusic();

// The kill counts at which chests drop, ascending: (draw mod 2) + 1 thresholds, each a uniform
// whole number within [units / 4, units × 3 / 4], each narrowing the range for the next one
// (its lower bound when the threshold lies in the range's lower half, else its upper bound).
std::vector<int> drawChestThresholds(unsigned unitsOnLevel);

// The award a new chest holds, by rejection: an index drawn uniformly and kept with the chance
// probability / total, until one is kept. -1, with no draw, when no probability is above 0.
int drawChestAward(const std::vector<float>& probabilities);

// The awards' probabilities in file order (a missing or non-numeric one reads 0). A missing or
// unreadable file, or one without awards, is logged with its path and gives none.
std::vector<float> readChestAwardProbabilities(const std::string& path = kChestAwardsFile);

} // namespace sw
