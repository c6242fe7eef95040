/*
 * Gives units timed actions read from their description. SkillRegistry::load finds a builder by
 * element name, lets the new skill read its element in init and keeps it only on success; after
 * that the skill lives on update calls alone. A skill that halts its unit sums frame time until
 * its wait is over, acts once, holds for a set time, then clears its timers for the next round.
 * _stopped carries the result of the action to the end of the hold, so move() is called only by a
 * skill that did the stopping.
 */
#include "game/unit/Skills.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "game/BattleHost.h"
#include "game/gameboard/GameBoard.h"
#include "game/unit/Unit.h"
#include "loadxml/ElementPath.h"
#include "loadxml/xmlLoader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <map>

namespace sw {

namespace {

// A timer this close to 0 has not started: times are sums of frame steps.
constexpr float kNotStarted = 0.001f;

std::map<std::string, SkillRegistry::Builder>& builders() {
    // Built on first use, so a builder booked during static initialisation elsewhere finds the
    // table ready.
    static std::map<std::string, SkillRegistry::Builder> table{
        {"medic", [] { return std::make_unique<UnitSkillMedic>(); }},
        {"runeventsbytime", [] { return std::make_unique<UnitSkillRunTasksByTime>(); }},
    };
    return table;
}

// An absent attribute reads as empty text, and macros are resolved before the caller converts the
// value.
std::string attribute(const pugi::xml_node& element, const char* name) {
    return xmlLoader::macros::parse(element.attribute(name).as_string());
}

std::string trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    // Blank text has no first character to keep, and substr from npos would throw. Otherwise " a b
    // " has begin 1 and last 3, giving the three characters "a b".
    if (begin == std::string::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

} // namespace

bool UnitSkillMedic::init(const pugi::xml_node& element) {
    _radius = strToFloat(attribute(element, "radius"));
    _frequence = strToFloat(attribute(element, "frequence"));
    _health = strToFloat(attribute(element, "health"));
    _duration = strToFloat(attribute(element, "duration"));
    _effect = attribute(element, "effect_description");
    _maxTargets = strToInt(attribute(element, "maxtargets"));
    std::vector<std::string> names;
    split(names, attribute(element, "units"), ',');
    for (const std::string& name : names) {
        // heal compares whole names, so a blank left beside a comma would keep a name from
        // matching.
        if (std::string kept = trimmed(name); !kept.empty()) {
            _units.push_back(std::move(kept));
        }
    }
    return true;
}

// With a frequence of 5 and a duration of 2, the pass runs just after 5 seconds and the unit is
// held for about 2 more. Both timers then restart, so passes lie about 7 seconds apart. A duration
// of 0 heals and lets go in the same frame.
void UnitSkillMedic::update(float dt, Unit& unit) {
    _sinceActivation += dt;
    if (_sinceActivation <= _frequence) {
        return;
    }
    // The healing list and the effects may drop the board's reference to the healer.
    const Unit::Pointer keep(&unit);
    if (_activation < kNotStarted) {
        // A pass that healed nobody still waits out the duration before the next search, but
        // leaves the unit's movement alone.
        _stopped = heal(unit);
    }
    if (_activation >= _duration) {
        // Only an activation that stopped the unit lets it go: a unit something else stopped
        // (a hero holding it, another skill) stays as it is.
        if (_stopped) {
            unit.move();
        }
        _sinceActivation = 0;
        _activation = 0;
        _stopped = false;
    } else {
        _activation += dt;
    }
}

bool UnitSkillMedic::heal(Unit& healer) {
    BattleHost* battle = BattleHost::current();
    if (!battle || _units.empty()) {
        return false;
    }
    std::vector<Unit::Pointer> around;
    battle->getGameBoard().getTargetsByRadius(around, healer.getPosition(), _radius);
    // A negative start moves away from 0, so it sets no limit.
    int countdown = _maxTargets;
    bool healed = false;
    for (const Unit::Pointer& target : around) {
        if (std::find(_units.begin(), _units.end(), target->getName()) == _units.end()) {
            continue;
        }
        // A unit at 0 is dead, not wounded: its kill has been credited already.
        const float maximum = target->getHealth();
        if (target->getCurrentHealth() > 0 && target->getCurrentHealth() < maximum) {
            // Capped at the maximum: 90 of 100 healed by 25 ends at 100.
            target->setCurrentHealth(std::min(maximum, target->getCurrentHealth() + _health));
            if (!_effect.empty()) {
                battle->createEffect(healer, *target, _effect);
            }
            healed = true;
            --countdown;
        }
        if (countdown == 0) {
            break;
        }
    }
    // The healer halts and runs its list once per pass, however many units were healed.
    if (healed) {
        healer.stop();
        healer.runEvent("on_healing");
    }
    return healed;
}

bool UnitSkillRunTasksByTime::init(const pugi::xml_node& element) {
    _frequence = strToFloat(attribute(element, "frequence"));
    _stopUnit = strToBool(attribute(element, "stopunit"));
    _stopDuration = strToFloat(attribute(element, "stopduration"));
    const std::string count = attribute(element, "count");
    // An absent count means no limit, while a written 0 means the list never runs.
    _count = count.empty() ? -1 : strToInt(count);
    for (const pugi::xml_node& event : element.child("eventlist").children()) {
        if (event.type() != pugi::node_element) {
            continue;
        }
        if (EventBase::Pointer loaded = xmlLoader::load_event(event)) {
            _events.push_back(std::move(loaded));
        }
    }
    return true;
}

void UnitSkillRunTasksByTime::update(float dt, Unit& unit) {
    // The dead act no more: a run would hit from beyond the grave, and its "stop" would end
    // the death state early (cutting the death short); nor does a dead unit walk on.
    if (unit.getCurrentHealth() <= 0) {
        return;
    }
    // The list may drop the board's reference to the unit.
    const Unit::Pointer keep(&unit);
    _time += dt;
    if (!_stopUnit) {
        if (_time > _frequence) {
            // The surplus is kept, so the rhythm doesn't drift: with a frequence of 1, a time of
            // 1.02 leaves 0.02. A long frame still gives one run, and the following frames catch
            // up.
            _time -= _frequence;
            // run() stops the unit, so it is sent on at once; with the count used up, nothing was
            // stopped and nothing is touched.
            if (run(unit)) {
                unit.move();
            }
        }
        return;
    }
    if (_time <= _frequence) {
        return;
    }
    if (_standing < kNotStarted) {
        _stopped = run(unit);
    }
    if (_standing >= _stopDuration) {
        if (_stopped) {
            unit.move();
        }
        // Unlike the branch above, the surplus is dropped and the wait starts after the standing:
        // a frequence of 3 and a stopduration of 2 give a run about every 5 seconds.
        _time = 0;
        _standing = 0;
        _stopped = false;
    } else {
        _standing += dt;
    }
}

bool UnitSkillRunTasksByTime::run(Unit& unit) {
    if (_count == 0) {
        return false;
    }
    // A count of 2 allows two runs and then stays at 0; a negative count is never lowered.
    if (_count > 0) {
        --_count;
    }
    _events.execute(&unit);
    unit.stop();
    return true;
}

void SkillRegistry::book(const std::string& element, Builder builder) {
    SW_ASSERT(builder);
    builders()[element] = std::move(builder);
}

bool SkillRegistry::isBooked(const std::string& element) {
    return builders().count(element) != 0;
}

void SkillRegistry::load(const pugi::xml_node& skills, UnitSkills& list, const std::string& file) {
    for (const pugi::xml_node& child : skills.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        const std::string name = child.name();
        const auto builder = builders().find(name);
        if (builder == builders().end()) {
            log_once("Skills: no skill is named [%s] (%s); skipped", name.c_str(), file.c_str());
            continue;
        }
        std::unique_ptr<UnitSkill> skill = builder->second();
        // A builder that returns null is treated like a failed init.
        const bool skillInitialised = skill && skill->init(child);
        if (!SW_CONTENT_ERROR_AT(skillInitialised, file, elementPath(child))) {
            log("Skills: skill [%s] could not be read; skipped", name.c_str());
            continue;
        }
        // The list takes ownership and is only appended to, so loading a second element adds to
        // the first one's skills.
        list.push_back(std::move(skill));
    }
}

} // namespace sw
