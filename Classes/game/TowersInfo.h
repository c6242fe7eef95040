#pragma once

#include "Singlton.h"

#include <map>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace sw {

inline const std::string kTowersFile = "ini/my_mytowers.xml";
// The unit description of tower level L is this prefix + name + L + ".xml".
inline const std::string kTowerFilePrefix = "ini/units/towers/my_my";
// + tower name: the tower's unlocked upgrade level in the user store; 0 means locked.
inline constexpr char kUser_TowerUpgradeLevel_prefix[] = "tower_upgrade_level";

// One tower of the catalogue. The three figure lists hold one value per tower level, from 1
// to 10 once the catalogue is loaded.
struct towerInfo {
    float sellRate = 0;
    int minlevel = 0;
    bool availabledForBuild = false;
    std::vector<unsigned> cost;
    std::vector<unsigned> costlab;
    std::vector<float> dmg;
    std::vector<float> rng;
    std::vector<float> spd;
    // The text key; translated on every request so a language switch reaches the menus.
    std::string desc;
    int index = 0;
    float lab_dmg = 0;
    float lab_rng = 0;
    float lab_spd = 0;
    // The unit files' own radii, per level.
    std::vector<float> radius;
};

// Prices, sell rate, unlock level and comparable strength figures of every tower and tower
// level, from "ini/my_mytowers.xml" and the towers' unit files. Levels count from 1.
class kxTowersInfo : public Singlton<kxTowersInfo> {
public:
    // load(), then checkAvailabledTowers().
    void onCreate() override;

    // Reads the catalogue afresh; nothing of an earlier reading stays.
    void load();
    // Builds the catalogue again, unlocks included (the progress reset).
    void clear();
    // Every tower whose unlock level is at most the number of passed levels gets an
    // upgrade level of at least 1 in the user store.
    void checkAvailabledTowers();

    int getCostFotDig() const { return _digcost; }
    // 0 for an absent tower; 9999999 (unaffordable) for level 0 or past the last price.
    unsigned getCost(const std::string& name, unsigned level) const;
    // The same on the laboratory prices, with 999 for level 0 or past the end.
    unsigned getCostLab(const std::string& name, unsigned level) const;
    // floor((prices of levels 1 … level) × sell rate); 0 for an absent tower.
    unsigned getSellCost(const std::string& name, unsigned level) const;
    bool isAvailabledForBuild(const std::string& name) const;

    // The figures 1 … 10 for the menus' bars, truncated; 0 for an absent tower, level 0 or a
    // level past the end.
    int get_dmg(const std::string& name, unsigned level) const;
    int get_rng(const std::string& name, unsigned level) const;
    int get_spd(const std::string& name, unsigned level) const;
    int get_dmg_forlab(const std::string& name) const;
    int get_rng_forlab(const std::string& name) const;
    int get_spd_forlab(const std::string& name) const;
    // The description in the current language; the level is not used.
    std::string get_desc(const std::string& name, unsigned level) const;
    // The radius of that level's unit file; 0 for an absent tower, level 0 or past the end.
    float radiusInPixels(const std::string& name, unsigned level) const;
    // Appends every tower name in file order.
    void fetch(std::vector<std::string>& names) const;

    const std::vector<float>& laboratoryUpgrades() const { return _labUpgrade; }
    // Null for an absent tower.
    const towerInfo* tower(const std::string& name) const;

    float maxDamage() const { return _maxDmg; }
    float maxRadius() const { return _maxRng; }
    float maxRate() const { return _maxSpd; }

private:
    friend class Singlton<kxTowersInfo>;
    kxTowersInfo() = default;

    void readTower(const pugi::xml_node& element, int index);
    void readLevels(const std::string& name, towerInfo& info);
    void normalise();

    int _digcost = 0;
    std::map<std::string, towerInfo> _towers;
    std::vector<float> _labUpgrade;
    float _maxDmg = 0;
    float _maxRng = 0;
    float _maxSpd = 0;
};

} // namespace sw
