#pragma once

#include "EventBase.h"
#include "IntrusivePtr.h"
#include "game/WaveGenerator.h"
#include "game/unit/Unit.h"

#include <string>
#include <vector>

namespace sw {

// The battle's own reactions, run from unit and scene event lists. Each takes its named
// parameters and hands any other name to the base; asked for a parameter, each answers the
// empty text. Content that cannot work (a missing holder, an empty spawn list, …) is logged as
// a content error naming the condition, the context and the event type, and the event does
// nothing.

// Spawns creeps evenly on a circle around the holder, on the holder's route, with its cost as
// their score and its rate as their health rate. Parameters: "units" (comma-separated names,
// appended), "radius".
class EventCreateUnit : public EventBase {
public:
    using Pointer = IntrusivePtr<EventCreateUnit>;
    static Pointer create() { return makeAndInit<EventCreateUnit>(); }

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string&) override { return {}; }

    const std::vector<std::string>& getUnits() const { return _units; }
    float getRadius() const { return _radius; }

private:
    std::vector<std::string> _units;
    float _radius = 0;
};

// Sets the target on fire: with "action" "shoot", the burning-place composition of "direction"
// (45, 135, 225 or 315) beside the target, added to the node at the "parent" path from it;
// otherwise a steady flame on the target.
class EventWildFire : public EventBase {
public:
    using Pointer = IntrusivePtr<EventWildFire>;
    static Pointer create() { return makeAndInit<EventWildFire>(); }

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string&) override { return {}; }

private:
    int _direction = 0;
    std::string _action;
    std::string _parent;
};

// Area damage by the holder, as though it had the action's radius, sector angle and unit
// type; the holder's own three values are back afterwards. The holder's sector flag is left
// alone. Parameters: "radius", "sector" (360), "asunittype" (tower: hits creeps and neutrals;
// creep: hits the player's units and neutrals).
class EventAreaDamage : public EventBase {
public:
    using Pointer = IntrusivePtr<EventAreaDamage>;
    static Pointer create() { return makeAndInit<EventAreaDamage>(); }

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string&) override { return {}; }

private:
    float _radius = 0;
    float _sector = 360;
    UnitType _asUnitType = UnitType::tower;
};

// Makes the holder emit its own wave (the "wave" child, in a level's wave format) through the
// board's routes, one frame step at a time on the scheduler. With "value" "stop" the holder
// halts while it emits and walks on after. The scheduler holds the event while it emits, and
// the event holds the holder; both let go when the wave is spent, the holder dies or leaves
// the map, or the battle ends. The wave is emitted once: a run on an empty or spent wave, or a
// run while it is still emitting, is logged and changes nothing. Parameters: "command"
// ("generate"), "value".
class EventWaveGenerator : public EventBase {
public:
    using Pointer = IntrusivePtr<EventWaveGenerator>;
    static Pointer create() { return makeAndInit<EventWaveGenerator>(); }

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string&) override { return {}; }
    bool loadXmlEntity(const std::string& name, const pugi::xml_node& element) override;

    // One frame of emission.
    void tick(float dt);

    const WaveInfo& getWave() const { return _wave; }
    bool isEmitting() const;
    Unit* getHolder() const { return _unit.ptr(); }

private:
    void finish();
    std::string key() const;

    std::string _command;
    std::string _value;
    WaveInfo _wave;
    Unit::Pointer _unit;
};

// Takes "damage" lives from the player (1 by default; a negative damage gives lives).
class EventPlayerDamage : public EventBase {
public:
    using Pointer = IntrusivePtr<EventPlayerDamage>;
    static Pointer create() { return makeAndInit<EventPlayerDamage>(); }

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string&) override { return {}; }

private:
    int _damage = 1;
};

// Kills the board's first unit named "target", or without a name the context unit's first
// target; the board handles the death in its next update. A context that is no unit, a name
// no unit bears or a unit without targets does nothing. "target" is this event's own and
// never reaches the base.
class EventKillTarget : public EventBase {
public:
    using Pointer = IntrusivePtr<EventKillTarget>;
    static Pointer create() { return makeAndInit<EventKillTarget>(); }

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string&) override { return {}; }

private:
    std::string _target;
};

} // namespace sw
