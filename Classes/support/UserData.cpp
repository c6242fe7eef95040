#include "support/UserData.h"

#include "base/Macros.h"
#include "common.h"
#include "game/Collection.h"
#include "game/TowersInfo.h"
#include "support/Achievements.h"
#include "support/ScoreCounter.h"
#include "support/UnitEquipment.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <climits>

namespace sw {

namespace {

// The currencies the reset zeroes, in its order; the stars come last, so the cleared
// "levelstars_" entries cannot count old stars again on top of a kept total.
constexpr int kResetCurrencies[] = {currency::kCrystals,     currency::kLives, currency::kLevelMoney,
                                    currency::kReserveMoney, currency::kTime,  currency::kFuel,
                                    currency::kStars};

// Sums the stored best scores of levels 0 … last. Only stored entries are visited, so a
// damaged passed count cannot make this walk billions of levels.
long long sumOfLevelScores(const std::string& profile, int last) {
    pugi::xml_node scope = __userdata::document().child("root");
    if (!profile.empty()) {
        scope = scope.child(profile.c_str());
    }
    const std::string prefix = k::user::LevelScores;
    long long sum = 0;
    for (pugi::xml_node entry : scope.children()) {
        const std::string name = entry.name();
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        int level = -1;
        const char* begin = name.data() + prefix.size();
        const char* end = name.data() + name.size();
        const auto [stop, error] = std::from_chars(begin, end, level);
        if (error != std::errc() || stop != end || begin == end || level < 0 || level > last) {
            continue;
        }
        sum += strToInt(entry.attribute("value").value());
    }
    return sum;
}

} // namespace

void UserData::save() {
    write<int>(k::user::Version, k::user::kCurrentVersion);
    kxUserData::save();
}

int UserData::version() const {
    return get<int>(k::user::Version, 1);
}

void UserData::clear() {
    __userdata::clearDoc();
    ScoreCounter& scores = ScoreCounter::shared();
    for (int id : kResetCurrencies) {
        scores.setMoney(id, 0, true);
    }
    // Its map would otherwise write the erased results back at the next battle's end.
    Collection::shared().load();
    kxTowersInfo::shared().clear();
    InventoryGear::shared().clear();
    TowerEquipment::clear();
    // Then the tutorial manager is made again and the quests are cleared.
    Achievements::shared().clear();
}

int UserData::tower_upgradeLevel(const std::string& name) const {
    return get<int>(kUser_TowerUpgradeLevel_prefix + name, 0);
}

void UserData::tower_upgradeLevel(const std::string& name, int level) {
    SW_ASSERT(level >= 0);
    write<int>(kUser_TowerUpgradeLevel_prefix + name, level);
}

int UserData::bonusitem_add(const std::string& name, int count) {
    const long long wide = static_cast<long long>(bonusitem_count(name)) + count;
    const int result = static_cast<int>(std::clamp<long long>(wide, 0, INT_MAX));
    write<int>(k::user::BonusItem + name, result);
    return result;
}

int UserData::bonusitem_sub(const std::string& name, int count) {
    return bonusitem_add(name, count == INT_MIN ? INT_MAX : -count);
}

int UserData::bonusitem_count(const std::string& name) const {
    return get<int>(k::user::BonusItem + name, 0);
}

int UserData::records_setByLevel(int level, int score) {
    const std::string key = k::user::LevelScores + toStr(level);
    const int best = std::max(score, get<int>(key, 0));
    write<int>(key, best);
    const long long total = sumOfLevelScores(getProfile(), level_getCountPassed());
    write<int>(k::user::TotalScores, static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX)));
    return best;
}

int UserData::records_total() const {
    return get<int>(k::user::TotalScores, 0);
}

} // namespace sw
