/*
 * Chooses the gears given for a battle's result and publishes them through xmlLoader macros and
 * quest counters. generateRewardGears() keeps a count of results in the user data: the first two
 * use fixed lists, later ones call rollTheDiceForGear() once per star. The roll takes its weights
 * from GearsBase, and the chosen gears are appended to the caller's vector.
 */
#include "support/UnitEquipment/GearRewards.h"

#include "UserData.h"
#include "base/Macros.h"
#include "loadxml/xmlLoader.h"
#include "support/UnitEquipment/GearsBase.h"

#include <cstdlib>

namespace sw {

namespace {

// The order the dice visit the kinds in within one level; not the kind table's order.
constexpr GearKind kDiceOrder[] = {GearKind::Power, GearKind::Radius, GearKind::Rate, GearKind::Crit,
                                   GearKind::Critvalue};

void increment(kxUserData& data, const std::string& key) {
    data.write(key, data.get<int>(key, 0) + 1);
    data.save();
}

} // namespace

void rollTheDiceForGear(std::string& name, unsigned& level) {
    const GearsBase& gears = GearsBase::shared();
    name.clear();
    level = 0;
    // Without this check a largest weight below 1 would make the modulus 0, and with no positive
    // weight the loop below would never end.
    if (!gears.isDiceValid()) {
        return;
    }
    const long weights = static_cast<long>(gears.probability());
    std::vector<RewardGear> candidates;
    while (candidates.empty()) {
        for (unsigned l = 1; l <= gears.maxLevel(); ++l) {
            for (GearKind kind : kDiceOrder) {
                const long r = lrand48() % weights;
                // With a largest weight of 10, a weight of 3 is hit by the draws 0, 1 and 2, three
                // times in ten. A pass may give several hits or none, in which case the whole pass
                // is repeated.
                if (static_cast<float>(r) < gears.probability(kind, l)) {
                    candidates.emplace_back(gearKindName(kind), l);
                }
            }
        }
    }
    const RewardGear& chosen =
        candidates[static_cast<size_t>(lrand48() % static_cast<long>(candidates.size()))];
    name = chosen.first;
    level = chosen.second;
}

void generateRewardGears(int stars, std::vector<RewardGear>& out) {
    kxUserData* store = kxUserData::getInstance();
    SW_ASSERT(store);
    kxUserData& data = *store;
    const int n = data.get<int>(kUser_VictoryMenu_generateAward, 0);
    // The count goes up before the stars are looked at, so a loss uses up a result too.
    data.write(kUser_VictoryMenu_generateAward, n + 1);
    data.save();
    std::vector<RewardGear> rewards;
    if (n == 0) {
        rewards = {{"rate", 3}, {"radius", 1}, {"radius", 1}};
    } else if (n == 1) {
        if (stars >= 1) {
            rewards.emplace_back("power", 3);
        }
        if (stars >= 2) {
            rewards.emplace_back("rate", 3);
        }
        if (stars == 3) {
            rewards.emplace_back("crit", 2);
        }
    } else {
        for (int star = 0; star < stars; ++star) {
            RewardGear reward;
            rollTheDiceForGear(reward.first, reward.second);
            rewards.push_back(reward);
        }
    }
    // The first result has three gears whatever the stars: with one star all three reach the
    // caller, but only the first sets macros and counters.
    for (size_t i = 0; i < rewards.size() && static_cast<int>(i) < stars; ++i) {
        const auto& [name, level] = rewards[i];
        // A reward the catalogue could not roll is no gear: nothing to show or count.
        if (level == 0) {
            continue;
        }
        const std::string k = std::to_string(i + 1);
        xmlLoader::macros::set("gear" + k, name);
        xmlLoader::macros::set("level" + k, std::to_string(level));
        xmlLoader::macros::set("gearvisible" + k, "yes");
        increment(data, kUser_QuestTaskGearFind_prefix + name + std::to_string(level));
        increment(data, kUser_QuestTaskGearFind_prefix + name);
    }
    out.insert(out.end(), rewards.begin(), rewards.end());
}

} // namespace sw
