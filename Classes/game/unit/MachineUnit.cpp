/*
 * Runs a unit's behaviour as a timed state machine. init() registers the states and events, and
 * must come before load(), which finds them by name. Each update() lets the current state's action
 * count down the shared _timer or call a hook; expiry pushes an event, and the transitions from
 * the description decide which state follows. Timed states set _timer on entry, so only one
 * countdown exists at a time.
 */
#include "game/unit/MachineUnit.h"

#include "base/Log.h"
#include "common.h"

#include <pugixml.hpp>

namespace sw {

namespace {

// The framework passes update data untyped; update() hands over the address of its float dt, so
// any other caller must also pass a float.
float dtOf(void* data) {
    return *static_cast<const float*>(data);
}

} // namespace

bool MachineUnit::init() {
    addState(
        state_sleep, "sleep",
        [this] {
            _timer = 0;
            on_sleep(0);
        },
        nullptr);
    addState(
        state_cocking, "cocking",
        [this] {
            // The duration is copied on entry, so a setter called during the state takes effect
            // the next time it is entered.
            _timer = _cockingDuration;
            on_cocking(_cockingDuration);
        },
        [this](void* data) { countDown(dtOf(data), event_ready); });
    addState(
        state_relaxation, "relaxation",
        [this] {
            _timer = _relaxationDuration;
            on_relaxation(_relaxationDuration);
        },
        [this](void* data) { countDown(dtOf(data), event_sleep); });
    addState(
        state_readyfire, "readyfire",
        [this] {
            // A zero timer makes the first shot fall due on the first frame here; the shot delay
            // only separates the shots after it.
            _timer = 0;
            _shotsLeft = _volleySize;
            on_readyfire(_shotDelay);
        },
        [this](void* data) { readyfireFrame(dtOf(data)); });
    addState(
        state_charging, "charging",
        [this] {
            _timer = _chargingDuration;
            on_charging(_chargingDuration);
        },
        [this](void* data) {
            if (countDown(dtOf(data), event_ready)) {
                _shotsLeft = _volleySize;
            }
        });
    addState(
        state_waittarget, "waittarget",
        [this] {
            _timer = _waittargetDuration;
            on_waittarget(_waittargetDuration);
        },
        [this](void* data) { countDown(dtOf(data), event_relax); });
    addState(
        state_move, "move", [this] { on_move(); },
        [this](void* data) {
            if (!_alwaysMove) {
                move_update(dtOf(data));
            }
        });
    addState(
        state_stop, "stop", [this] { on_stop(); }, [this](void* data) { stop_update(dtOf(data)); });
    addState(
        state_death, "death",
        [this] {
            _timer = _deathDuration;
            on_die();
        },
        [this](void* data) {
            const float dt = dtOf(data);
            // The hook runs before the expiry test, so the last frame of a death reaches
            // die_update() too. If the table does not leave death on "stop", the event is pushed
            // again every following frame.
            _timer -= dt;
            die_update(dt);
            if (_timer <= 0) {
                push_event(event_stop);
            }
        });
    // Tied to leaving the state and not to the timer, so any event that takes the machine out of
    // death also finishes it.
    state(state_death).add_onDeactivateCallBack([this] { on_die_finish(); });

    const std::pair<EventId, const char*> events[] = {
        {event_seetarget, "seetarget"}, {event_ready, "ready"}, {event_charge, "charge"},
        {event_notarget, "notarget"},   {event_relax, "relax"}, {event_sleep, "sleep"},
        {event_move, "move"},           {event_stop, "stop"},   {event_die, "die"},
    };
    for (const auto& [id, name] : events) {
        add_event(id).set_string_name(name);
    }
    start(state_sleep);
    return true;
}

void MachineUnit::addState(StateId id, const char* name, FiniteState::CallBack onActivate,
                           FiniteState::UpdateCallBack update) {
    FiniteState::State& added = add_state(id, onActivate);
    added.set_string_name(name);
    added.set_updateCallback(update);
}

void MachineUnit::update(float dt) {
    process();
    // The state is fetched once: its action may push an event that switches states, but the new
    // state's action first runs on the next frame.
    if (FiniteState::State* current = current_state()) {
        current->update(&dt);
    }
    // The move state skips its own step while the flag is set, so a walking unit advances
    // exactly once per frame.
    if (_alwaysMove) {
        _alwaysMove = false;
        move_update(dt);
        _alwaysMove = true;
    }
}

bool MachineUnit::countDown(float dt, EventId event) {
    _timer -= dt;
    // The small margin absorbs rounding. At 60 frames a second a 0.5 s state has about 0.0167 left
    // after 29 frames and goes on; the 30th ends it even if a tiny positive remainder is left.
    if (_timer > kTimerExpiry) {
        return false;
    }
    push_event(event);
    return true;
}

void MachineUnit::readyfireFrame(float dt) {
    // The hook goes first, so a target it captures or drops already counts in the test below.
    readyfire_update(dt);
    if (_haveTarget && !_target) {
        push_event(event_notarget);
        return;
    }
    _timer -= dt;
    if (_timer > kTimerExpiry) {
        return;
    }
    // The last shot is followed by one more delay before this is reached: 3 shots at 0.2 s leave
    // at about 0, 0.2 and 0.4 s, and "charge" comes at 0.6 s. A volley size of 0 charges without
    // firing.
    if (_shotsLeft < 1) {
        push_event(event_charge);
        return;
    }
    // The overshoot carries into the next interval, so a volley keeps its rhythm whatever
    // the frame time.
    _timer += _shotDelay;
    // The index counts up from 0: with a volley of 3, shots left of 3, 2 and 1 give 0, 1 and 2.
    on_shoot(_volleySize - _shotsLeft);
    _shotsLeft -= 1;
}

void MachineUnit::capture_target(Unit* target) {
    push_event(target ? event_seetarget : event_notarget);
    _target = target;
}

void MachineUnit::move() {
    push_event(event_move);
}

void MachineUnit::stop() {
    push_event(event_stop);
}

void MachineUnit::die() {
    push_event(event_die);
}

void MachineUnit::push_event(FiniteState::Tag event) {
    if (_pushDepth >= kMaxPushDepth) {
        const std::string owner = getMachineOwnerName();
        const std::string name = is_exist_event(event) ? this->event(event).get_string_name() : toStr(event);
        log_once("MachineUnit: unit [%s] pushes [%s] in a cycle of its transitions (%s); the push is dropped",
                 owner.c_str(), name.c_str(), getContentFile().c_str());
        return;
    }
    // Actions run by the base push may push again before it returns, and those calls arrive here
    // one level deeper. Levels 0 to 31 pass; the 33rd nested push is dropped.
    ++_pushDepth;
    FiniteState::Machine::push_event(event);
    --_pushDepth;
}

void MachineUnit::restartInSleep() {
    _target = nullptr;
    // Starts the state directly, without an event, so the description's transitions have no say in
    // it.
    start(state_sleep);
}

FiniteState::Tag MachineUnit::getCurrentStateId() const {
    const FiniteState::State* current = current_state();
    return current ? current->get_name() : -1;
}

void MachineUnit::load_params(const pugi::xml_node& element) {
    auto readFloat = [&](const char* child, const char* attribute, float& field) {
        const pugi::xml_attribute value = element.child(child).attribute(attribute);
        // An absent attribute keeps the field's present value, be it the default or one set
        // earlier.
        if (value) {
            field = strToFloat(value.as_string());
        }
    };
    readFloat("state_cocking", "duration", _cockingDuration);
    readFloat("state_relaxation", "duration", _relaxationDuration);
    readFloat("state_charging", "duration", _chargingDuration);
    readFloat("state_waittarget", "duration", _waittargetDuration);
    readFloat("state_readyfire", "delay", _shotDelay);
    readFloat("state_death", "duration", _deathDuration);
    const pugi::xml_node readyfire = element.child("state_readyfire");
    if (const pugi::xml_attribute value = readyfire.attribute("havetarget")) {
        _haveTarget = strToBool(value.as_string());
    }
    if (const pugi::xml_attribute value = readyfire.attribute("charge_volume")) {
        _volleySize = strToInt(value.as_string());
    }
    if (const pugi::xml_attribute value = element.child("state_move").attribute("alwaysmove")) {
        _alwaysMove = strToBool(value.as_string());
    }
}

} // namespace sw
