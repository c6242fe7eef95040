#pragma once

#include <string>

namespace sw {

class Unit;

// What units ask of the battle they are in: the board (adding, removing and finding units,
// sector damage) and, through it, the battle layer's shot effects. One process-wide host,
// installed by the battle while it exists; with none installed there is no battle, the calls
// do nothing and getUnitByName finds nothing.
class UnitHost {
public:
    virtual ~UnitHost() = default;

    // The board keeps its own reference.
    virtual void addUnit(Unit& unit) = 0;
    // The unit's death state has ended; the board takes it off.
    virtual void death(Unit& unit) = 0;
    // Takes the unit off the board's units at once; false when it is not among them.
    virtual bool eraseUnit(Unit& unit) = 0;
    // The first unit on the board with that node name, or null.
    virtual Unit* getUnitByName(const std::string& name) = 0;
    virtual void applyDamageBySector(Unit& attacker) = 0;
    // The shot effect `effect` from `shooter` to `target`.
    virtual void createEffect(Unit& shooter, Unit& target, const std::string& effect) = 0;

    // Null when no battle runs. The host is not owned; whoever installs it clears it before
    // it goes away, and the game's reset clears it too.
    static UnitHost* current();
    static void setCurrent(UnitHost* host);

    // The calls units make: each does nothing without a host.
    static void add(Unit& unit);
    static void dead(Unit& unit);
    static bool erase(Unit& unit);
    static Unit* find(const std::string& name);
    static void damageBySector(Unit& attacker);
    static void effect(Unit& shooter, Unit& target, const std::string& effect);
};

} // namespace sw
