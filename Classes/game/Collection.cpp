/*
 * Holds the best star count of each level in a map, mirrors it as one text entry in the user store
 * and derives a difficulty factor from it. load fills the map, levelResult raises an entry and
 * writes everything back through save, and complexityLevel combines the map with the store's count
 * of passed levels. Without user data nothing fails: results are then neither read nor kept in the
 * store, and the factor is 1.
 */
#include "game/Collection.h"

#include "ParamCollection.h"
#include "UserData.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"

#include <algorithm>
#include <charconv>

namespace sw {

namespace {

bool integer(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be one number that fits an int: "12" is accepted, while "12a", " 12" and
    // an empty text are not.
    return error == std::errc() && stop == end;
}

} // namespace

void Collection::onCreate() {
    load();
}

void Collection::load() {
    // Cleared before the store is looked for, so old results do not survive when there is no user
    // data.
    _results.clear();
    kxUserData* user = kxUserData::getInstance();
    if (!user) {
        log("Collection: no user data yet; no level results");
        return;
    }
    const ParamCollection stored(user->get_str(kUser_CollectionLevelsResults));
    for (const auto& [level, stars] : stored) {
        int l = 0;
        int s = 0;
        if (!integer(level, l) || !integer(stars, s)) {
            log("Collection: the stored entry [%s:%s] of [%s] is not a level and its stars; skipped",
                level.c_str(), stars.c_str(), kUser_CollectionLevelsResults);
            continue;
        }
        _results[l] = s;
    }
}

void Collection::levelResult(int level, int stars) {
    // emplace leaves an existing entry untouched, so the earlier best is still there to compare
    // with.
    auto [it, inserted] = _results.emplace(level, stars);
    if (!inserted) {
        it->second = std::max(it->second, stars);
    }
    save();
}

float Collection::complexityLevel(int) {
    kxUserData* user = kxUserData::getInstance();
    const int passed = user ? user->level_getCountPassed() : 0;
    if (passed <= 0) {
        return 1.f;
    }
    // Only stored levels are visited: a damaged passed count must not make this walk
    // billions of levels. Missing levels count 0.
    long long sum = 0;
    // Levels count from 0, so 3 passed levels cover the keys 0, 1 and 2; starting at 0 skips
    // negative keys.
    for (auto it = _results.lower_bound(0); it != _results.end() && it->first < passed; ++it) {
        sum += it->second;
    }
    // Four passed levels with 3, 3, 2 and 3 stars give 11 / 10 = 1.1. With 5 stars in all the
    // quotient is 0.5, which is raised to 0.9.
    return std::max(0.9f, static_cast<float>(sum) / (static_cast<float>(passed) * 2.5f));
}

void Collection::save() {
    kxUserData* user = kxUserData::getInstance();
    if (!user) {
        log("Collection: no user data yet; the level results are not kept");
        return;
    }
    // The entry is rebuilt from the map alone, so stored pieces that load skipped vanish with the
    // next save.
    ParamCollection stored;
    for (const auto& [level, stars] : _results) {
        stored[toStr(level)] = toStr(stars);
    }
    user->write(kUser_CollectionLevelsResults, stored.string());
}

} // namespace sw
