#pragma once

#include "Singlton.h"

#include <array>
#include <string>
#include <vector>

namespace sw {

inline const std::string kGearsFile = "ini/my_mygearparams.xml";

// The gear kinds in the order of the kind table; a kind's sort order is its index + 1.
enum class GearKind { Power, Rate, Radius, Crit, Critvalue };
inline constexpr size_t kGearKinds = 5;

// The kind of a gear name, false for a name outside the table.
bool gearKindOf(const std::string& name, GearKind& kind);
const std::string& gearKindName(GearKind kind);
// 1 … 5 in the kind table's order, 0 for a name outside it.
unsigned gearKindOrder(const std::string& name);

// The gear catalogue: per level 1 … maxLevel the times, prices, bonuses and drop weights, the
// bases of the kinds, the inventory's default capacity and expansion step.
class GearsBase : public Singlton<GearsBase> {
public:
    void onCreate() override { load(); }
    // Reads the catalogue afresh. A table of drop weights that cannot give a reward (largest
    // below 1, or none above 0) is a content error, and isDiceValid() is false.
    void load();

    // Upgrading and taking off take one second at every level.
    int timeUpgrade(unsigned level) const;
    int timeExtract(unsigned level) const;
    int timeAttach(unsigned level) const;
    int costUpgrade(unsigned level) const;
    int costSell(unsigned level) const;
    // The crystals that finish a timer with `seconds` left: int(√(seconds / 60) × 10).
    static int costRate(long seconds);

    float damage(unsigned level) const { return bonus(GearKind::Power, level); }
    float rate(unsigned level) const { return bonus(GearKind::Rate, level); }
    float radius(unsigned level) const { return bonus(GearKind::Radius, level); }
    float crit(unsigned level) const { return bonus(GearKind::Crit, level); }
    float critvalue(unsigned level) const { return bonus(GearKind::Critvalue, level); }
    float bonus(GearKind kind, unsigned level) const;

    float baseDamage() const { return base(GearKind::Power); }
    float baseRate() const { return base(GearKind::Rate); }
    float baseRadius() const { return base(GearKind::Radius); }
    float baseCrit() const { return base(GearKind::Crit); }
    float baseCritvalue() const { return base(GearKind::Critvalue); }
    float base(GearKind kind) const { return _base[static_cast<size_t>(kind)]; }

    // The largest drop weight over all kinds and levels.
    float probability() const { return _largestProbability; }
    float probabilityDamage(unsigned level) const { return probability(GearKind::Power, level); }
    float probabilityRate(unsigned level) const { return probability(GearKind::Rate, level); }
    float probabilityRadius(unsigned level) const { return probability(GearKind::Radius, level); }
    float probabilityCrit(unsigned level) const { return probability(GearKind::Crit, level); }
    float probabilityCritvalue(unsigned level) const { return probability(GearKind::Critvalue, level); }
    float probability(GearKind kind, unsigned level) const;
    bool isDiceValid() const { return _diceValid; }

    unsigned expandInventoryValue() const { return _expand; }
    // (step + 300) × max(1, √(capacity − default capacity)), for the inventory's capacity.
    unsigned costExpandInventory() const;
    unsigned costExpandInventory(unsigned capacity) const;
    unsigned maxLevel() const { return _maxLevel; }
    unsigned defaultInventoryCapacity() const { return _capacity; }

private:
    friend class Singlton<GearsBase>;
    GearsBase() = default;

    using Table = std::vector<float>;
    // The entry of `level`; a level outside 1 … maxLevel is logged and reads 0.
    float entry(const Table& table, unsigned level, const char* name) const;

    Table _timeUpgrade, _timeExtract, _timeAttach, _costUpgrade, _costSell;
    std::array<Table, kGearKinds> _bonus;
    std::array<Table, kGearKinds> _probability;
    std::array<float, kGearKinds> _base{1, 1, 1, 1, 1};
    float _largestProbability = 0;
    bool _diceValid = false;
    unsigned _maxLevel = 0;
    unsigned _capacity = 0;
    unsigned _expand = 0;
};

} // namespace sw
