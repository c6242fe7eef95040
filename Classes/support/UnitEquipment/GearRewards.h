#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sw {

inline constexpr char kUser_VictoryMenu_generateAward[] = "VictoryMenu_generateAward";
inline constexpr char kUser_QuestTaskGearFind_prefix[] = "QuestTaskGearFind";

// A random reward gear: one lrand48 draw per kind and level against the drop weights, levels
// ascending and within a level the kinds power, radius, rate, crit, critvalue, then one draw
// among the hits. With an invalid catalogue (see GearsBase) the name is empty and the level 0.
void rollTheDiceForGear(std::string& name, unsigned& level);

using RewardGear = std::pair<std::string, unsigned>;

// The gears of a battle's result (stars 0 on a loss), appended to `out`: the first result
// gives three fixed gears, the second one fixed gear per star, later ones a roll per star.
// For the rewards k = 1 … stars the macros "gear<k>", "level<k>" and "gearvisible<k>" are set
// and the gear-finding quest counters go up. The caller puts the gears into the inventory
// and skips a reward of level 0.
void generateRewardGears(int stars, std::vector<RewardGear>& out);

} // namespace sw
