#pragma once

#include "game/unit/Unit.h"

namespace sw {

// A melee unit that guards a base position: it holds the creeps that come into its reach
// around the base, fights the first of them from its right side and walks back when none is
// left.
class UnitDesant : public Unit {
public:
    using Pointer = IntrusivePtr<UnitDesant>;

    // How close the unit must stand to a held enemy to fight it.
    static constexpr float kMeleeDistance = 60;
    // Closer than this to its base the unit does not walk back.
    static constexpr float kBaseTolerance = 10;

    static Pointer create(const std::string& directory, const std::string& file);

    const Point& getBasePosition() const { return _base; }
    void setBasePosition(const Point& position) { _base = position; }
    const Targets& getHeldEnemies() const { return _held; }

    // Reach is measured around the base, not around where the unit stands.
    bool checkTargetByRadius(const Unit* target) const override;
    // Holds the offered creeps (all of them when fewer than "maxtargets" are held), keeps
    // them standing and fights the first, walking to its right side first when needed.
    void capture_targets(const Targets& targets) override;
    // The machine, the effects, the slow and the damage over time: no turning, no skills.
    void update(float dt) override;
    // Also drops the held creeps, which may hold this unit as their last damager.
    void clear() override;

    // Within the melee distance on the enemy's right side, ±30°.
    bool isNearestTarget(const Unit& enemy) const;
    bool isNearestBase() const;

protected:
    // The death, then every held creep walks on.
    void on_die() override;
    // A two-point route from here to the point, and "move".
    void walkTo(const Point& point);
    void releaseAll();

private:
    Targets _held;
    Point _base;
};

} // namespace sw
