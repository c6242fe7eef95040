#pragma once

#include "Singlton.h"
// The framework's store. Angle brackets skip this folder, where "UserData.h" would find this
// very header.
#include <UserData.h>

#include <string>

namespace sw {

namespace k::user {
// The save format: 1 when absent; every save writes 2.
inline constexpr char Version[] = "version";
inline constexpr int kCurrentVersion = 2;
// + level index: the best battle score on that level.
inline constexpr char LevelScores[] = "levelsscores";
// The sum of the best scores of levels 0 … passed count.
inline constexpr char TotalScores[] = "totalscores";
// + level index: the stars of that level already counted into the stars currency.
inline constexpr char LevelStars[] = "levelstars_";
// 0 while a battle runs, 1 after a lost battle, 2 after a won one.
inline constexpr char LastGameResult[] = "lastgameresult";
// The towers' upgrade levels are under kUser_TowerUpgradeLevel_prefix (game/TowersInfo.h).
// + item name: the one-off battle items of that name the player owns.
inline constexpr char BonusItem[] = "bonusitem";
} // namespace k::user

// The game's user data: the framework store with the save format, the progress reset and
// the game's own progress entries. Made first at start-up; the shell also reaches it through
// kxUserData::getInstance().
class UserData : public kxUserData, public Singlton<UserData> {
public:
    // Writes the format version, then saves the store.
    void save() override;
    int version() const;

    // The full progress reset: the whole document, the currencies (saved), the level
    // results, then every catalogue and service that keeps progress, rebuilt from the
    // cleared store.
    void clear();

    int tower_upgradeLevel(const std::string& name) const;
    void tower_upgradeLevel(const std::string& name, int level);

    // The new count, never below 0.
    int bonusitem_add(const std::string& name, int count);
    int bonusitem_sub(const std::string& name, int count);
    int bonusitem_count(const std::string& name) const;

    // Keeps the better score of the level, updates the total and returns the best.
    int records_setByLevel(int level, int score);
    int records_total() const;

private:
    friend class Singlton<UserData>;
    UserData() = default;
};

} // namespace sw
