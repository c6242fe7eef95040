/*
 * Carries out battle events described in content: spawning creeps, lighting fires, dealing area
 * damage, emitting a wave, taking lives and killing a unit. Named parameters are stored through
 * setParam() first, and execute() then acts on the context it is given. Events that need the
 * battle look it up anew at each run, so they hold no board and do nothing when none is current.
 * The wave generator alone works on after execute() returns: it schedules tick() and keeps its
 * holder until finish() lets go of both.
 */
#include "game/EventsGame.h"

#include "GeometryUtils.h"
#include "NodeUtils.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "game/BattleHost.h"
#include "game/effects/WildFire.h"
#include "game/gameboard/GameBoard.h"
#include "game/unit/UnitHost.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace sw {

namespace {

// The context's name as content errors show it: the place in the pack to look at.
std::string nameOf(NodeExt* context) {
    // A null context gives an empty name, which matters because the null checks below build their
    // error text from that same context.
    Node* node = context ? context->as_node_pointer() : nullptr;
    return node ? node->getName() : std::string();
}

Unit* asUnit(NodeExt* context) {
    // The cast gives null for a null context as well as for one that is no unit, so
    // EventKillTarget needs no separate null check.
    return dynamic_cast<Unit*>(context);
}

GameBoard* runningBoard() {
    BattleHost* battle = BattleHost::current();
    return battle ? &battle->getGameBoard() : nullptr;
}

Scheduler& scheduler() {
    return *Director::getInstance()->getScheduler();
}

} // namespace

// Written out at each use: the macro quotes the condition, and the content error names the
// context (the file slot) and the event type (the path slot).
#define SW_EVENT_CHECK(cond, context, type) SW_CONTENT_ERROR_AT(cond, nameOf(context), type)

void EventCreateUnit::execute(NodeExt* context) {
    if (!SW_EVENT_CHECK(context, context, "createunit")) {
        return;
    }
    Unit* holder = asUnit(context);
    // The checks run in this order because the later division by the count needs a non-empty list.
    // A single unit may have radius 0; several need a positive one, or they would all stand on one
    // point.
    if (!SW_EVENT_CHECK(holder, context, "createunit") ||
        !SW_EVENT_CHECK(_units.empty() == false, context, "createunit") ||
        !SW_EVENT_CHECK(_units.size() > 1 ? _radius > 0 : true, context, "createunit")) {
        return;
    }
    GameBoard* board = runningBoard();
    if (!board) {
        return;
    }
    // The holder may die or leave while its spawns run their "oncreate".
    const Unit::Pointer keep(holder);
    const int count = static_cast<int>(_units.size());
    // lrand48() yields 0 to 2147483647, so r runs from -1 up to just below 1. With four units 360
    // / 4 is 90 and the circle is turned by -90 to 90 degrees, which varies where the first creep
    // stands.
    const double r = 2.0 * (static_cast<double>(lrand48()) / 2147483648.0) - 1.0;
    const float startAngle = static_cast<float>(r * (360 / count));
    std::vector<Point> offsets;
    computePointsByRadius(offsets, _radius, count, startAngle);
    // Read once before the loop, so each creep gets the same route, centre, score and rate even if
    // an "oncreate" moves or changes the holder.
    const Route route = holder->getMover().getRoute();
    const Point position = holder->getPosition();
    const unsigned score = holder->getCost();
    const float rate = holder->getRate();
    for (int i = 0; i < count; ++i) {
        board->createCreep(_units[i], route, position + offsets[i], score, rate);
    }
}

void EventCreateUnit::setParam(const std::string& name, const std::string& value) {
    if (name == "units") {
        std::vector<std::string> names;
        split(names, value, ',');
        for (const std::string& unit : names) {
            // Empty names are dropped, so "a,,b" adds two units. A second "units" parameter adds
            // to the list, while a second "radius" replaces the first.
            if (!unit.empty()) {
                _units.push_back(unit);
            }
        }
    } else if (name == "radius") {
        _radius = strToFloat(value);
    } else {
        EventBase::setParam(name, value);
    }
}

void EventWildFire::execute(NodeExt* context) {
    if (!SW_EVENT_CHECK(context, context, "createwildfire")) {
        return;
    }
    Node* target = getTarget(context);
    if (!SW_EVENT_CHECK(target, context, "createwildfire")) {
        return;
    }
    // Any action but "shoot", the empty default included, gives the steady flame; direction and
    // parent are then not looked at.
    if (_action != "shoot") {
        WildFire::createFire(*target);
        return;
    }
    // The path is resolved from the target, not from the context, and the two may differ.
    Node* parent = getNodeByPath(target, _parent);
    if (!SW_EVENT_CHECK(parent, context, "createwildfire")) {
        return;
    }
    switch (_direction) {
    case 45:
        WildFire::create45(*target, *parent);
        break;
    case 135:
        WildFire::create135(*target, *parent);
        break;
    case 225:
        WildFire::create225(*target, *parent);
        break;
    case 315:
        WildFire::create315(*target, *parent);
        break;
    default:
        // The constant 0 makes the check fail every time, so the content error is logged along
        // with the offending number.
        SW_EVENT_CHECK(0, context, "createwildfire");
        log("createwildfire: direction %d is none of 45, 135, 225, 315; nothing burns", _direction);
        break;
    }
}

void EventWildFire::setParam(const std::string& name, const std::string& value) {
    if (name == "direction") {
        _direction = strToInt(value);
    } else if (name == "action") {
        _action = value;
    } else if (name == "parent") {
        _parent = value;
    } else {
        EventBase::setParam(name, value);
    }
}

void EventAreaDamage::execute(NodeExt* context) {
    if (!SW_EVENT_CHECK(context, context, "areadamage")) {
        return;
    }
    Unit* holder = asUnit(context);
    if (!SW_EVENT_CHECK(holder, context, "areadamage")) {
        return;
    }
    UnitHost* host = UnitHost::current();
    if (!host) {
        return;
    }
    // Units may be released while the damage is dealt; this reference keeps the holder alive until
    // its own values are written back.
    const Unit::Pointer keep(holder);
    const float radius = holder->getRadius();
    const UnitType type = holder->getType();
    const float sector = holder->getDamageBySectorAngle();
    // applyDamageBySector() takes just the unit, so the event's radius, type and sector have to be
    // put on the holder for the length of the call.
    holder->setRadius(_radius);
    holder->setType(_asUnitType);
    holder->setDamageBySectorAngle(_sector);
    host->applyDamageBySector(*holder);
    holder->setRadius(radius);
    holder->setType(type);
    holder->setDamageBySectorAngle(sector);
}

void EventAreaDamage::setParam(const std::string& name, const std::string& value) {
    if (name == "radius") {
        _radius = strToFloat(value);
    } else if (name == "sector") {
        _sector = strToFloat(value);
    } else if (name == "asunittype") {
        _asUnitType = strToUnitType(value);
    } else {
        EventBase::setParam(name, value);
    }
}

void EventWaveGenerator::execute(NodeExt* context) {
    if (!SW_EVENT_CHECK(context, context, "wavegenerator")) {
        return;
    }
    // A second emission would run two ticks on one wave, and the holder taken is the first's.
    const bool emitting = isEmitting();
    if (!SW_EVENT_CHECK(emitting == false, context, "wavegenerator")) {
        log("wavegenerator: [%s] is still emitting its wave; the run is ignored", nameOf(context).c_str());
        return;
    }
    // Taken only after the emission check, so a refused run cannot swap the holder of a wave under
    // way.
    _unit = asUnit(context);
    if (!SW_EVENT_CHECK(_unit, context, "wavegenerator")) {
        return;
    }
    if (_command != "generate") {
        // Nothing was scheduled, so finish() will not run for this call and the holder must be let
        // go here.
        _unit.reset(nullptr);
        return;
    }
    if (!SW_EVENT_CHECK(_wave.valid(), context, "wavegenerator")) {
        log("wavegenerator: [%s] has an empty or spent wave; the run is ignored", nameOf(context).c_str());
        _unit.reset(nullptr);
        return;
    }
    // The valid() check has to come first, as front() on an empty list is undefined.
    _wave.timer.set(_wave.delays.front());
    // Interval 0 calls tick() on each frame.
    scheduler().schedule([this](float dt) { tick(dt); }, this, 0, false, key());
    if (_value == "stop") {
        _unit->push_event(MachineUnit::event_stop);
    }
}

// Runs one step of the emission. It ends early, without event_move, when the holder is gone, dead
// or off the map or no battle is current; otherwise it ends once dispatch() has used up the wave.
void EventWaveGenerator::tick(float dt) {
    // Letting go of the holder may release the last list that holds this event.
    const Pointer keep(this);
    if (!_unit || !BattleHost::current() || _unit->getCurrentHealth() <= 0 || !_unit->getParent()) {
        finish();
        return;
    }
    WaveGenerator::dispatch(_wave, dt);
    if (_wave.valid()) {
        return;
    }
    // Answers the event_stop pushed in execute(), so both must depend on the same value.
    if (_value == "stop" && _unit) {
        _unit->push_event(MachineUnit::event_move);
    }
    finish();
}

// The scheduler's own entry is the state, so there is no flag that could disagree with it.
bool EventWaveGenerator::isEmitting() const {
    return scheduler().isScheduled(key(), this);
}

void EventWaveGenerator::finish() {
    scheduler().unschedule(key(), this);
    _unit.reset(nullptr);
}

// Scheduling, the emission check and finish() must all use this same text; with a different one
// finish() would leave the tick running.
std::string EventWaveGenerator::key() const {
    return "EventWaveGenerator::tick" + toStr(getObjectId());
}

void EventWaveGenerator::setParam(const std::string& name, const std::string& value) {
    if (name == "command") {
        _command = value;
    } else if (name == "value") {
        _value = value;
    } else {
        EventBase::setParam(name, value);
    }
}

bool EventWaveGenerator::loadXmlEntity(const std::string& name, const pugi::xml_node& element) {
    if (name != "wave") {
        return EventBase::loadXmlEntity(name, element);
    }
    // A wave that yields no creep is logged by the loader; a run then finds it empty.
    WaveGenerator::loadWave(_wave, element);
    return true;
}

// The context is ignored, so this event also works from a scene's list, where there is no unit.
void EventPlayerDamage::execute(NodeExt*) {
    if (GameBoard* board = runningBoard()) {
        board->onPlayerDamaged(_damage);
    }
}

void EventPlayerDamage::setParam(const std::string& name, const std::string& value) {
    if (name == "damage") {
        _damage = strToInt(value);
    } else {
        EventBase::setParam(name, value);
    }
}

void EventKillTarget::execute(NodeExt* context) {
    Unit* holder = asUnit(context);
    if (!holder) {
        return;
    }
    Unit* victim = nullptr;
    // A name that finds no unit does not fall back to the holder's targets. The holder must be a
    // unit even when a name is given.
    if (!_target.empty()) {
        UnitHost* host = UnitHost::current();
        victim = host ? host->getUnitByName(_target) : nullptr;
    } else if (!holder->get_targets().empty()) {
        victim = holder->get_targets().front().ptr();
    }
    if (victim) {
        victim->setCurrentHealth(0);
    }
}

void EventKillTarget::setParam(const std::string& name, const std::string& value) {
    if (name == "target") {
        _target = value;
    } else {
        EventBase::setParam(name, value);
    }
}

} // namespace sw
