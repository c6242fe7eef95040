#pragma once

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

// Skill builders by element name. Booked once by the code that defines a skill and kept for
// the process, like the factory's type table.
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
