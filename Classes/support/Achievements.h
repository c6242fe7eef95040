#pragma once

#include "Singlton.h"
#include "base/Geometry.h"

#include <functional>
#include <map>
#include <string>

namespace sw {

inline constexpr char kAchievementsFile[] = "ini/my_myachievements.xml";
inline constexpr char kAchievementIconsFolder[] = "images/achievements/";

// The events the battle counts towards achievements.
inline constexpr const char* kAchievementEvents[] = {
    "kill_enemies",     "collect_gold", "spend_gold",   "build_tower",  "upgrade_tower",
    "upgrade_towermax", "sell_tower",   "skip_enemies", "level_failed",
};

// Counters of the player's deeds, read from the achievements file. Each achievement counts
// one event towards its target; its progress is the user-store integer under its name. An
// achievement is obtained once its progress reaches the target, and from then on it no
// longer counts. Description, award, icon and position are read and kept for the screens;
// nothing pays the award.
class Achievements : public Singlton<Achievements> {
public:
    struct Info {
        std::string description;
        std::string event;
        int award = 0;
        int value = 0; // the target
        int progress = 0;
        Point position;
        std::string icon; // under kAchievementIconsFolder

        bool obtained() const { return value <= progress; }
    };
    using Handler = std::function<void(const std::string& name)>;

    // Reads the achievements file, with each progress from the user store.
    void onCreate() override;

    // Adds n to every achievement of that event not yet obtained and writes its progress to
    // the store (memory only; the battle's end saves). Each one this obtains is then handed
    // to the notice handler, if one is set.
    void process(const std::string& event, int n);
    // Forgets every achievement and reads the file again (the progress reset has already
    // removed the progress entries).
    void clear();
    // An empty function removes the handler.
    void setCallbackOnAchievementObtained(Handler handler) { _handler = std::move(handler); }

    const std::map<std::string, Info>& achievements() const { return _achievements; }
    // Null for a name the file does not hold.
    const Info* info(const std::string& name) const;

private:
    friend class Singlton<Achievements>;
    Achievements() = default;

    void load();

    std::map<std::string, Info> _achievements;
    Handler _handler;
};

} // namespace sw
