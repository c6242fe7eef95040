#pragma once

#include "Singlton.h"

#include <map>

namespace sw {

// The user-store entry holding the best stars per level, as "level:stars,level:stars".
inline constexpr char kUser_CollectionLevelsResults[] = "Collection_levelsresults";

// The best star count per level, kept in the user store, and the difficulty factor the
// battle derives from it.
class Collection : public Singlton<Collection> {
public:
    // Reads the map from the user store.
    void onCreate() override;
    // Forgets the map and reads it again from the store (after the progress reset).
    void load();

    // Keeps the larger of the stored and the given stars, then writes the whole map back to
    // the store (in memory; the battle's end saves).
    void levelResult(int level, int stars);
    // 1.0 with no passed levels; otherwise the best stars of the passed levels over
    // (passed × 2.5), at least 0.9; a level without a result counts 0. The argument does not
    // change the result.
    float complexityLevel(int level);

    const std::map<int, int>& results() const { return _results; }

private:
    friend class Singlton<Collection>;
    Collection() = default;

    void save();

    std::map<int, int> _results;
};

} // namespace sw
