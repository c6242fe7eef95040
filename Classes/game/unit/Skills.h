#pragma once

#include "EventBase.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace sw {

class Unit;

// Something a unit does every frame beside its machine (healing around it, timed events),
// declared as a child of the description's "skills" element.
class UnitSkill {
public:
    virtual ~UnitSkill() = default;
    // Reads the skill's element; false leaves the skill out.
    virtual bool init(const pugi::xml_node& element) = 0;
    virtual void update(float dt, Unit& unit) = 0;
};

using UnitSkills = std::vector<std::unique_ptr<UnitSkill>>;

// "medic": every "frequence" seconds heals the wounded (alive, below their maximum) units named
// in "units" within "radius" by "health", shows "effect_description" on each, stops its unit
// for "duration" seconds and runs its "on_healing" list. "maxtargets" counts down per healed
// unit; the pass ends when the count is exactly 0, so a count of 0 stops at the first listed
// unit not healed.
class UnitSkillMedic : public UnitSkill {
public:
    bool init(const pugi::xml_node& element) override;
    void update(float dt, Unit& unit) override;

    float getRadius() const { return _radius; }
    float getFrequence() const { return _frequence; }
    float getHealth() const { return _health; }
    float getDuration() const { return _duration; }
    const std::string& getEffectDescription() const { return _effect; }
    int getMaxTargets() const { return _maxTargets; }
    const std::vector<std::string>& getUnits() const { return _units; }

private:
    // True when anyone was healed.
    bool heal(Unit& healer);

    float _radius = 0;
    float _frequence = 0;
    float _health = 0;
    float _duration = 0;
    std::string _effect;
    int _maxTargets = 0;
    std::vector<std::string> _units;

    float _sinceActivation = 0;
    float _activation = 0;
    // This activation stopped the unit, so its end lets it walk on.
    bool _stopped = false;
};

// "runeventsbytime": runs its child "eventlist" on the unit every "frequence" seconds, at most
// "count" times (a negative count never runs out). With "stopunit" the unit stands for
// "stopduration" seconds after each run; without it the unit walks on at once.
class UnitSkillRunTasksByTime : public UnitSkill {
public:
    bool init(const pugi::xml_node& element) override;
    void update(float dt, Unit& unit) override;

    float getFrequence() const { return _frequence; }
    bool getStopUnit() const { return _stopUnit; }
    float getStopDuration() const { return _stopDuration; }
    int getCount() const { return _count; }

private:
    // False, doing nothing, once the count has run out.
    bool run(Unit& unit);

    float _frequence = 0;
    bool _stopUnit = false;
    float _stopDuration = 0;
    int _count = -1;
    EventsList _events;

    float _time = 0;
    float _standing = 0;
    bool _stopped = false;
};

// Skill builders by element name, kept for the process like the factory's type table. "medic"
// and "runeventsbytime" are booked from the start; other code books its own.
class SkillRegistry {
public:
    using Builder = std::function<std::unique_ptr<UnitSkill>()>;

    // A name booked again takes the new builder.
    static void book(const std::string& element, Builder builder);
    static bool isBooked(const std::string& element);
    // One skill per child of `skills`, in order. An element no builder is booked for is
    // skipped, logged once per element name; a skill whose init fails is a content error and
    // skipped. `file` names the description in diagnostics.
    static void load(const pugi::xml_node& skills, UnitSkills& list, const std::string& file);
};

} // namespace sw
