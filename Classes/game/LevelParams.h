#pragma once

#include "Singlton.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sw {

inline const std::string kRealGoldFile = "ini/my_myrealgold.xml";
inline const std::string kLevelsFile = "ini/my_mylevels.xml";
// Set once the starting crystals were given, so a player gets them once.
inline constexpr char kUser_RealGoldAwarded[] = "award_was_obtained_for_real_default";

// The numbers of one level in its two game modes.
struct Level {
    // Normal mode: the crystals paid for one, two and three stars (before doubling).
    std::vector<int> stars;
    int fuel = 0;
    int waves = 0;
    int lives = 0;
    int startGear = 0;
    std::string exclude;

    struct Hard {
        // How many stars beyond the normal three the hard mode is worth.
        int stars = 0;
        int award = 0;
        int fuel = 0;
        int waves = 0;
        int lives = 0;
        int startGear = 0;
        std::string exclude;
    } hard;
};

// Star awards, lives, start money and wave counts per level and game mode, from the level
// list and the level files; also pays the one-time starting crystals and a battle's awards.
class LevelParams : public Singlton<LevelParams> {
public:
    // The mode of the battle under way: 0 normal, 1 hard.
    using GameModeQuery = std::function<int()>;

    void onCreate() override;

    int getMaxStars(unsigned level, bool hard) const;
    // Twice the level list's award; 0 for an absent level or 0 stars. Hard mode pays its one
    // award whatever the stars.
    int getAwardGold(unsigned level, int stars, bool hard) const;
    int getFuel(unsigned level, bool hard) const;
    // These four are asked only for a known level; an absent one is a content error and
    // answers 0 or "".
    int getStartGear(unsigned level, bool hard) const;
    int getWaveCount(unsigned level, bool hard) const;
    int getLives(unsigned level, bool hard) const;
    std::string getExclude(unsigned level, bool hard) const;
    // Every known level index, ascending (the vector is cleared first).
    void fetch(std::vector<unsigned>& levels) const;

    // Spends the level's fuel (saved).
    void onLevelStarted(unsigned level);
    // Pays the crystals award and counts the level's stars into the stars currency once, at
    // their best (both saved).
    void onLevelFinished(unsigned level, int stars);

    // The battle installs the query of its board's mode; without one every level is normal.
    void setGameModeQuery(GameModeQuery query) { _gameMode = std::move(query); }
    bool isHard() const;

    int startingGold() const { return _startingGold; }
    const Level* level(unsigned index) const;

private:
    friend class Singlton<LevelParams>;
    LevelParams() = default;

    void loadRealParams();
    void loadLevelParams();
    void parceLevel(unsigned index);
    // Null, with a content error naming the level, when the level is unknown.
    const Level* known(unsigned index, const char* what) const;

    int _startingGold = 0;
    std::map<unsigned, Level> _levels;
    GameModeQuery _gameMode;
};

} // namespace sw
