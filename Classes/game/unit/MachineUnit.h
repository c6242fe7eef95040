#pragma once

#include "game/unit/MachineExt.h"

#include <string>

namespace sw {

class Unit;

// The behaviour machine of a unit: nine states with fixed timing, nine events, and a
// transition table from the description. The hooks are the unit's; here they do nothing.
class MachineUnit : public MachineExt {
public:
    enum StateId : FiniteState::Tag {
        state_sleep = 1,
        state_cocking = 2,
        state_relaxation = 3,
        state_readyfire = 4,
        state_charging = 5,
        state_waittarget = 6,
        state_move = 7,
        state_stop = 8,
        state_death = 9,
    };
    enum EventId : FiniteState::Tag {
        event_seetarget = 1,
        event_ready = 2,
        event_charge = 3,
        event_notarget = 4,
        event_relax = 5,
        event_sleep = 6,
        event_move = 7,
        event_stop = 8,
        event_die = 9,
    };

    // A timed state ends once its timer is down to this; the death timer ends at 0.
    static constexpr float kTimerExpiry = 1.f / 120;
    // How deep pushes may nest in one machine before a push is taken for a cycle in the
    // content's table and dropped.
    static constexpr int kMaxPushDepth = 32;

    MachineUnit() = default;
    ~MachineUnit() override = default;

    // Registers the states and events with their names and actions and starts in "sleep".
    bool init();
    // Once per frame: queued events, the current state's action, then the always-move step.
    void update(float dt);

    // Pushes "seetarget" or "notarget" first and stores the target after, so the actions the
    // push runs still see the previous target. The target is not owned and never used beyond
    // a test for null.
    void capture_target(Unit* target);
    void move();
    void stop();
    void die();
    // Processes the event at once; a push nested deeper than kMaxPushDepth is logged once per
    // unit and event, and dropped.
    void push_event(FiniteState::Tag event);
    // "sleep", with no target, for a unit the board discards.
    void restartInSleep();

    FiniteState::Tag getCurrentStateId() const;

    float getCockingDuration() const { return _cockingDuration; }
    void setCockingDuration(float seconds) { _cockingDuration = seconds; }
    float getRelaxationDuration() const { return _relaxationDuration; }
    void setRelaxationDuration(float seconds) { _relaxationDuration = seconds; }
    float getChargingDuration() const { return _chargingDuration; }
    void setChargingDuration(float seconds) { _chargingDuration = seconds; }
    float getWaittargetDuration() const { return _waittargetDuration; }
    void setWaittargetDuration(float seconds) { _waittargetDuration = seconds; }
    float getShotDelay() const { return _shotDelay; }
    void setShotDelay(float seconds) { _shotDelay = seconds; }
    bool getHaveTarget() const { return _haveTarget; }
    void setHaveTarget(bool needed) { _haveTarget = needed; }
    int getVolleySize() const { return _volleySize; }
    void setVolleySize(int shots) { _volleySize = shots; }
    int getShotsLeft() const { return _shotsLeft; }
    void setShotsLeft(int shots) { _shotsLeft = shots; }
    float getDeathDuration() const { return _deathDuration; }
    void setDeathDuration(float seconds) { _deathDuration = seconds; }
    bool getAlwaysMove() const { return _alwaysMove; }
    void setAlwaysMove(bool always) { _alwaysMove = always; }
    float getTimer() const { return _timer; }
    void setTimer(float seconds) { _timer = seconds; }
    Unit* getTarget() const { return _target; }

protected:
    void load_params(const pugi::xml_node& element) override;

    // Named in the diagnostics of this machine.
    virtual std::string getMachineOwnerName() const { return {}; }

    virtual void on_shoot(int index) {}
    virtual void on_sleep(float duration) {}
    virtual void on_cocking(float duration) {}
    virtual void on_relaxation(float duration) {}
    virtual void on_readyfire(float delay) {}
    virtual void on_charging(float duration) {}
    virtual void on_waittarget(float duration) {}
    virtual void on_move() {}
    virtual void on_stop() {}
    virtual void on_die() {}
    virtual void on_die_finish() {}
    virtual void readyfire_update(float dt) {}
    virtual void move_update(float dt) {}
    virtual void stop_update(float dt) {}
    virtual void die_update(float dt) {}

private:
    void addState(StateId id, const char* name, FiniteState::CallBack onActivate,
                  FiniteState::UpdateCallBack update);
    // Counts the timer down; true when it has expired and `event` was pushed.
    bool countDown(float dt, EventId event);
    void readyfireFrame(float dt);

    float _cockingDuration = 0;
    float _relaxationDuration = 0;
    float _chargingDuration = 0;
    float _waittargetDuration = 0;
    float _shotDelay = 0;
    bool _haveTarget = true;
    int _volleySize = 0;
    int _shotsLeft = 0;
    float _deathDuration = 0;
    bool _alwaysMove = false;
    float _timer = 0;
    Unit* _target = nullptr;
    int _pushDepth = 0;
};

} // namespace sw
