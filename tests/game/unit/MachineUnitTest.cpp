/*
 * Drives a MachineUnit through XML graphs and checks the order, frame and argument of the hooks it
 * calls. A RecordingMachine is set up with init(), given a description by loadText(), and then run
 * by two kinds of input: events such as capture_target(), move() or die(), which change the state
 * at once where the graph has a transition, and step(), which advances the timers by one frame.
 * The hooks append to one call list, which the tests compare with frame counts worked out by hand.
 * Step lengths are binary fractions such as 0.25, so the countdowns add up without rounding.
 */
#include "game/unit/MachineUnit.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace sw {
namespace {

// The transition table that gives a tower its firing cycle.
constexpr char kTowerGraph[] = R"(
    <transitions>
        <sleep seetarget="cocking"/>
        <cocking ready="readyfire"/>
        <readyfire charge="charging"/>
        <readyfire notarget="waittarget"/>
        <charging ready="waittarget"/>
        <waittarget seetarget="readyfire"/>
        <waittarget relax="relaxation"/>
        <relaxation sleep="sleep"/>
    </transitions>)";

// Stands in for a unit: records every hook with the frame it came in, and may push from an
// entry hook as units do.
class RecordingMachine : public MachineUnit {
public:
    struct Call {
        std::string hook;
        // The duration, step length or shot index handed to the hook; 0 for hooks that take
        // nothing.
        float argument;
        // 0 until the first step(); a call made between two steps carries the number of the
        // earlier one.
        int frame;
    };

    std::vector<Call> calls;
    int frame = 0;
    // What getTarget() returned while each "cocking" hook ran, which can differ from the target
    // held once capture_target() has returned.
    std::vector<Unit*> targetsSeenByCocking;
    // While set, entering "move" pushes stop and entering "stop" pushes move from inside the entry
    // hook, so the pushes nest with no end of their own.
    bool moveStopsAgain = false;

    // Returns false for text that does not parse, and load() is then not called. Hooks that run
    // during the load are recorded too, with the frame count unchanged.
    bool loadText(const std::string& text) {
        // Kept in a member because pugixml nodes are handles into their document: those passed to
        // load() stay valid until another loadText() replaces it.
        _doc = std::make_unique<pugi::xml_document>();
        if (!_doc->load_string(text.c_str())) {
            return false;
        }
        load(_doc->document_element());
        return true;
    }
    void step(float dt) {
        // Counted before the update, so hooks of the first step are marked frame 1 and frame 0 is
        // left for what happened earlier.
        ++frame;
        update(dt);
    }
    // Gives one entry per call, not per frame, so a hook called twice in a frame yields its number
    // twice. count() relies on that.
    std::vector<int> framesOf(const std::string& hook) const {
        std::vector<int> frames;
        for (const Call& call : calls) {
            if (call.hook == hook) {
                frames.push_back(call.frame);
            }
        }
        return frames;
    }
    int count(const std::string& hook) const { return int(framesOf(hook).size()); }
    std::vector<std::string> hooks() const {
        std::vector<std::string> names;
        for (const Call& call : calls) {
            names.push_back(call.hook);
        }
        return names;
    }

protected:
    std::string getMachineOwnerName() const override { return "test_unit"; }
    void record(const char* hook, float argument = 0) { calls.push_back({hook, argument, frame}); }
    void on_shoot(int index) override { record("shoot", float(index)); }
    void on_sleep(float d) override { record("sleep", d); }
    void on_cocking(float d) override {
        targetsSeenByCocking.push_back(getTarget());
        record("cocking", d);
    }
    void on_relaxation(float d) override { record("relaxation", d); }
    void on_readyfire(float d) override { record("readyfire", d); }
    void on_charging(float d) override { record("charging", d); }
    void on_waittarget(float d) override { record("waittarget", d); }
    void on_move() override {
        // Recorded before the nested push, so the list keeps the order of entry: move, stop, move
        // and so on.
        record("move");
        if (moveStopsAgain) {
            stop();
        }
    }
    void on_stop() override {
        record("stop");
        if (moveStopsAgain) {
            move();
        }
    }
    void on_die() override { record("die"); }
    void on_die_finish() override { record("die_finish"); }
    void move_update(float dt) override { record("move_update", dt); }
    void die_update(float dt) override { record("die_update", dt); }

private:
    std::unique_ptr<pugi::xml_document> _doc;
};

// Serves as an identity only. No Unit lives at this address, so a hook or test may compare the
// pointer but must not read through it.
Unit* const kCreep = reinterpret_cast<Unit*>(0x10);

// Puts the tower graph first and the parameters after it under one root. Both arguments are pasted
// in as raw XML, so params must be whole elements and attributes must be name="value" pairs.
std::string towerDescription(const std::string& params, const std::string& attributes = "") {
    return "<machine_unit " + attributes + ">" + kTowerGraph + "<params>" + params +
           "</params></machine_unit>";
}

TEST(MachineUnit, StatesAndEventsHaveTheirIdsAndNames) {
    RecordingMachine machine;
    ASSERT_TRUE(machine.init());
    const char* states[] = {"sleep",      "cocking", "relaxation", "readyfire", "charging",
                            "waittarget", "move",    "stop",       "death"};
    const char* events[] = {"seetarget", "ready", "charge", "notarget", "relax",
                            "sleep",     "move",  "stop",   "die"};
    // Ids start at 1 and the arrays at 0, hence id - 1. States and events are numbered separately:
    // "sleep" is state 1 but event 6.
    for (int id = 1; id <= 9; ++id) {
        EXPECT_EQ(machine.state(id).get_string_name(), states[id - 1]);
        EXPECT_EQ(machine.event(id).get_string_name(), events[id - 1]);
    }
    EXPECT_EQ(machine.getCurrentStateId(), MachineUnit::state_sleep);
    // init() alone enters "sleep" and calls its hook, which is why the full hook lists further
    // down begin with "sleep".
    EXPECT_EQ(machine.hooks(), std::vector<std::string>{"sleep"});
}

TEST(MachineUnit, ParametersDefaultAndLoad) {
    RecordingMachine defaults;
    defaults.init();
    EXPECT_EQ(defaults.getCockingDuration(), 0.f);
    EXPECT_EQ(defaults.getShotDelay(), 0.f);
    EXPECT_TRUE(defaults.getHaveTarget());
    EXPECT_EQ(defaults.getVolleySize(), 0);
    EXPECT_FALSE(defaults.getAlwaysMove());

    RecordingMachine loaded;
    loaded.init();
    ASSERT_TRUE(loaded.loadText(towerDescription(R"(
        <state_cocking duration="0.25"/><state_relaxation duration="1.5"/><state_charging duration="2"/>
        <state_waittarget duration="0.75"/><state_readyfire delay="0.5" havetarget="no" charge_volume="3"/>
        <state_death duration="1.25"/><state_move alwaysmove="yes"/>)")));
    // The numbers are exact in binary, so the floats can be compared for equality.
    EXPECT_EQ(loaded.getCockingDuration(), 0.25f);
    EXPECT_EQ(loaded.getRelaxationDuration(), 1.5f);
    EXPECT_EQ(loaded.getChargingDuration(), 2.f);
    EXPECT_EQ(loaded.getWaittargetDuration(), 0.75f);
    EXPECT_EQ(loaded.getShotDelay(), 0.5f);
    EXPECT_FALSE(loaded.getHaveTarget());
    EXPECT_EQ(loaded.getVolleySize(), 3);
    EXPECT_EQ(loaded.getDeathDuration(), 1.25f);
    EXPECT_TRUE(loaded.getAlwaysMove());
}

struct VolleyCase {
    const char* name;
    float dt;
    std::vector<int> shots; // frames after entering "readyfire"
    // The frame that enters "charging". One more delay has to run out after the last shot before
    // the reload starts.
    int charge;
};

class MachineVolley : public ::testing::TestWithParam<VolleyCase> {};

// Shot delay 0.5, volley 3: the first shot leaves on the first frame in "readyfire", and the
// overshoot of each frame carries into the next interval, so larger frames fire closer.
TEST_P(MachineVolley, OvershootCarriesIntoTheNextShot) {
    const VolleyCase& c = GetParam();
    RecordingMachine machine;
    machine.init();
    ASSERT_TRUE(machine.loadText(towerDescription(
        R"(<state_readyfire delay="0.5" charge_volume="3"/><state_charging duration="2"/>)")));
    // Pushes "seetarget", which leads from "sleep" into "cocking" before any frame has passed.
    machine.capture_target(kCreep);
    machine.step(c.dt); // cocking of 0 ends on its first frame
    ASSERT_EQ(machine.getCurrentStateId(), MachineUnit::state_readyfire);
    const int entered = machine.frame;
    // The limit of 100 frames ends the loop if the volley does not finish, so such a machine fails
    // the checks below instead of hanging the test.
    while (machine.getCurrentStateId() == MachineUnit::state_readyfire && machine.frame < 100) {
        machine.capture_target(kCreep);
        machine.step(c.dt);
    }
    std::vector<int> shots;
    for (int f : machine.framesOf("shoot")) {
        shots.push_back(f - entered);
    }
    EXPECT_EQ(shots, c.shots);
    ASSERT_EQ(machine.count("charging"), 1);
    EXPECT_EQ(machine.framesOf("charging")[0] - entered, c.charge);
    // The loop ends on entering "charging", so that hook is the last call recorded, and its
    // argument is the reload time from the parameters.
    EXPECT_EQ(machine.calls.back().argument, 2.f);
}

// The numbers fit a countdown that starts at 0, loses dt each frame and, at 0 or below, fires and
// gains 0.5. With dt 0.25 it reads -0.25 (shot, back to 0.25), 0 (shot, back to 0.5), 0.25, 0
// (shot), 0.25, 0: shots on frames 1, 2 and 4, reload on 6. With dt 0.5 it is due on each frame.
INSTANTIATE_TEST_SUITE_P(FrameTimes, MachineVolley,
                         ::testing::Values(VolleyCase{"eighth", 0.125f, {1, 4, 8}, 12},
                                           VolleyCase{"threeEighths", 0.375f, {1, 2, 3}, 4},
                                           VolleyCase{"half", 0.5f, {1, 2, 3}, 4},
                                           VolleyCase{"quarter", 0.25f, {1, 2, 4}, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole cycle of the tower graph: wind up, volley, reload, the next volley through
// "waittarget", then without a target the wait, the cool-down and sleep.
TEST(MachineUnit, TowerCycleWithAndWithoutTarget) {
    RecordingMachine machine;
    machine.init();
    ASSERT_TRUE(machine.loadText(towerDescription(R"(
        <state_cocking duration="0.5"/><state_readyfire delay="0.5" charge_volume="2"/>
        <state_charging duration="1"/><state_waittarget duration="1"/><state_relaxation duration="0.5"/>)")));
    // Entered on frame 0, "cocking" takes 0.5 s, two frames. The shots fall on frames 3 and 4, the
    // reload starts on 6 and its 1 s ends on 10. The target offered before frame 11 leaves
    // "waittarget" at once, so "readyfire" is entered while the count is still 10. A round thus
    // takes 8 frames: 2, 10, 18.
    for (int i = 0; i < 24; ++i) {
        machine.capture_target(kCreep);
        machine.step(0.25f);
    }
    // The third reload began on frame 22 and runs on without a target until 26. The full second in
    // "waittarget" lasts until 30 and the cool-down until 32, so 20 more frames are enough to
    // reach "sleep".
    for (int i = 0; i < 20; ++i) {
        machine.capture_target(nullptr);
        machine.step(0.25f);
    }
    const std::vector<std::string> expected{"sleep",    "cocking",    "readyfire",  "shoot", "shoot",
                                            "charging", "waittarget", "readyfire",  "shoot", "shoot",
                                            "charging", "waittarget", "readyfire",  "shoot", "shoot",
                                            "charging", "waittarget", "relaxation", "sleep"};
    EXPECT_EQ(machine.hooks(), expected);
    EXPECT_EQ(machine.framesOf("cocking"), std::vector<int>{0});
    EXPECT_EQ(machine.framesOf("readyfire"), (std::vector<int>{2, 10, 18}));
}

TEST(MachineUnit, TargetLostMidVolleyWaitsThenFiresAFullVolleyWithoutReloading) {
    RecordingMachine machine;
    machine.init();
    ASSERT_TRUE(machine.loadText(towerDescription(
        R"(<state_readyfire delay="0.5" charge_volume="3"/><state_charging duration="2"/><state_waittarget duration="5"/>)")));
    machine.capture_target(kCreep);
    machine.step(0.25f);
    machine.capture_target(kCreep);
    machine.step(0.25f);
    ASSERT_EQ(machine.count("shoot"), 1);
    // Pushes "notarget", so "waittarget" is entered here, with no frame in between.
    machine.capture_target(nullptr);
    EXPECT_EQ(machine.getCurrentStateId(), MachineUnit::state_waittarget);
    machine.step(0.25f);
    machine.capture_target(kCreep);
    // Coming back to "readyfire" refills the count: two shots of the broken volley were left, yet
    // three are due again.
    EXPECT_EQ(machine.getShotsLeft(), 3);
    // The shots fall on frames 4, 5 and 7 and the reload starts on 9. Its 2 s would last until 17
    // and the loop stops at 15, so no shot of a later volley can get into the count.
    for (int i = 0; i < 12; ++i) {
        machine.capture_target(kCreep);
        machine.step(0.25f);
    }
    EXPECT_EQ(machine.count("shoot"), 4);
    EXPECT_EQ(machine.count("charging"), 1) << "no reload between the broken volley and the next";
    const auto shots = machine.framesOf("shoot");
    EXPECT_EQ(shots[1], 4) << "the new volley fires on its first frame";
}

struct HaveTargetCase {
    const char* name;
    const char* haveTarget;
    // Counts the whole test, including the one shot fired before the target is lost.
    int shots;
};

class MachineHaveTarget : public ::testing::TestWithParam<HaveTargetCase> {};

// A graph without "readyfire" → "notarget": the state's own test for a target decides whether
// the volley goes on once the target is gone.
TEST_P(MachineHaveTarget, VolleyWithoutTarget) {
    RecordingMachine machine;
    machine.init();
    ASSERT_TRUE(machine.loadText(std::string(R"(<machine_unit><transitions><sleep seetarget="readyfire"/>
        <readyfire charge="charging"/></transitions><params><state_readyfire delay="0.5" charge_volume="3" havetarget=")") +
                                 GetParam().haveTarget + R"("/></params></machine_unit>)"));
    machine.capture_target(kCreep);
    machine.step(0.25f);
    ASSERT_EQ(machine.count("shoot"), 1);
    // This graph has no transition for the event, so the machine stays in "readyfire" and the flag
    // alone decides about the two shots left.
    machine.capture_target(nullptr);
    // Twelve frames are 3 s, ample for two more shots 0.5 s apart, so a count of 1 means that the
    // volley was held back and not that time ran out.
    for (int i = 0; i < 12; ++i) {
        machine.step(0.25f);
    }
    EXPECT_EQ(machine.count("shoot"), GetParam().shots);
}

INSTANTIATE_TEST_SUITE_P(Flag, MachineHaveTarget,
                         ::testing::Values(HaveTargetCase{"needed", "yes", 1},
                                           HaveTargetCase{"notNeeded", "no", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ExpiryCase {
    const char* name;
    const char* state;
    float duration;
    // Whether a single frame of 0 s is enough to leave the state.
    bool expires;
};

class MachineExpiry : public ::testing::TestWithParam<ExpiryCase> {};

// Timed states end at 1/120 s or less, "death" at 0 or less; a frame of 0 s leaves the timer
// at its duration.
TEST_P(MachineExpiry, ThresholdOfTheState) {
    const ExpiryCase& c = GetParam();
    RecordingMachine machine;
    machine.init();
    ASSERT_TRUE(machine.loadText(R"(<machine_unit><transitions>
        <sleep seetarget="cocking"/><sleep die="death"/><cocking ready="move"/><death stop="stop"/></transitions></machine_unit>)"));
    // The setters take the float as it is, so the value just above the limit does not have to
    // survive a trip through XML text. They come before the event because the event enters the
    // state.
    machine.setCockingDuration(c.duration);
    machine.setDeathDuration(c.duration);
    machine.push_event(std::string(c.state) == "death" ? MachineUnit::event_die
                                                       : MachineUnit::event_seetarget);
    machine.step(0);
    // "cocking" leads to "move" and "death" to "stop", and neither goal can be reached before the
    // timer ends, so being in one of them shows that it did.
    const bool left = machine.getCurrentStateId() == MachineUnit::state_move ||
                      machine.getCurrentStateId() == MachineUnit::state_stop;
    EXPECT_EQ(left, c.expires);
}

// The next float above the limit. Paired with the limit itself it pins the comparison down, as no
// float lies between the two.
const float kJustOver = std::nextafter(MachineUnit::kTimerExpiry, 1.f);

// At exactly kTimerExpiry the two rules part: "cocking" ends while "death" goes on.
INSTANTIATE_TEST_SUITE_P(
    Timers, MachineExpiry,
    ::testing::Values(ExpiryCase{"timedAtExactlyOne120th", "cocking", MachineUnit::kTimerExpiry, true},
                      ExpiryCase{"timedJustOver", "cocking", kJustOver, false},
                      ExpiryCase{"deathAtOne120th", "death", MachineUnit::kTimerExpiry, false},
                      ExpiryCase{"deathAtZero", "death", 0.f, true}),
    [](const auto& info) { return std::string(info.param.name); });

// With no shots due the state is left at once and the 0.5 s delay is not waited out: frame 1 ends
// "cocking" and frame 2 starts the reload.
TEST(MachineUnit, VolleyOfZeroChargesOnItsFirstFrame) {
    RecordingMachine machine;
    machine.init();
    ASSERT_TRUE(machine.loadText(towerDescription(R"(<state_readyfire delay="0.5" charge_volume="0"/>)")));
    machine.capture_target(kCreep);
    machine.step(0.125f);
    machine.capture_target(kCreep);
    machine.step(0.125f);
    EXPECT_EQ(machine.count("shoot"), 0);
    EXPECT_EQ(machine.framesOf("charging"), std::vector<int>{2});
}

TEST(MachineUnit, DeathOfZeroStopsOnTheFirstDeathFrameAndFinishesOnExit) {
    RecordingMachine machine;
    machine.init();
    ASSERT_TRUE(machine.loadText(
        R"(<machine_unit><transitions><sleep die="death"/><death stop="stop"/></transitions></machine_unit>)"));
    // The push changes the state straight away, but die_finish waits until "death" is left in the
    // frame below.
    machine.die();
    EXPECT_EQ(machine.getCurrentStateId(), MachineUnit::state_death);
    machine.step(0.125f);
    // The order is the point: "death" still gets its update on the frame that ends it, and
    // die_finish comes before the entry hook of "stop".
    EXPECT_EQ(machine.hooks(),
              (std::vector<std::string>{"sleep", "die", "die_update", "die_finish", "stop"}));
    EXPECT_EQ(machine.getCurrentStateId(), MachineUnit::state_stop);
}

struct AlwaysMoveCase {
    const char* name;
    const char* alwaysMove;
    const char* state;
    // The total over the four frames of the test.
    int updates;
};

class MachineAlwaysMove : public ::testing::TestWithParam<AlwaysMoveCase> {};

// Exactly one mover step a frame when walking, and with the flag also while firing.
TEST_P(MachineAlwaysMove, OneMoveUpdatePerFrame) {
    RecordingMachine machine;
    machine.init();
    ASSERT_TRUE(
        machine.loadText(std::string(R"(<machine_unit><transitions><sleep move="move"/>
        <sleep seetarget="readyfire"/></transitions><params><state_move alwaysmove=")") +
                         GetParam().alwaysMove +
                         R"("/><state_readyfire delay="1" charge_volume="9"/></params></machine_unit>)"));
    if (std::string(GetParam().state) == "move") {
        machine.move();
    } else {
        machine.capture_target(kCreep);
    }
    // With a delay of 1 s and nine shots, four frames of 0.25 s end far inside the volley, so the
    // firing cases stay in "readyfire" throughout.
    for (int i = 0; i < 4; ++i) {
        machine.step(0.25f);
    }
    EXPECT_EQ(machine.count("move_update"), GetParam().updates);
    EXPECT_EQ(machine.getAlwaysMove(), std::string(GetParam().alwaysMove) == "yes");
}

// "walkingAlways" expects 4 and not 8: the flag must not add a second mover step to the one that
// "move" makes itself.
INSTANTIATE_TEST_SUITE_P(Flag, MachineAlwaysMove,
                         ::testing::Values(AlwaysMoveCase{"walking", "no", "move", 4},
                                           AlwaysMoveCase{"walkingAlways", "yes", "move", 4},
                                           AlwaysMoveCase{"firing", "no", "readyfire", 0},
                                           AlwaysMoveCase{"firingAlways", "yes", "readyfire", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// An entry hook run from capture_target() still sees the previous target, here none. A unit that
// needs the new target cannot get it from getTarget() inside that hook.
TEST(MachineUnit, CaptureTargetPushesBeforeStoring) {
    RecordingMachine machine;
    machine.init();
    ASSERT_TRUE(machine.loadText(towerDescription("")));
    machine.capture_target(kCreep);
    ASSERT_EQ(machine.targetsSeenByCocking.size(), 1u);
    EXPECT_EQ(machine.targetsSeenByCocking[0], nullptr);
    EXPECT_EQ(machine.getTarget(), kCreep);
}

// One element stands for one transition, so "move" is ignored here. A state with two ways out
// needs two elements, as "readyfire" has in kTowerGraph.
TEST(MachineUnit, OnlyTheFirstAttributeOfATransitionCounts) {
    RecordingMachine machine;
    machine.init();
    ASSERT_TRUE(machine.loadText(
        R"(<machine_unit><transitions><sleep seetarget="cocking" move="move"/></transitions></machine_unit>)"));
    machine.move();
    EXPECT_EQ(machine.getCurrentStateId(), MachineUnit::state_sleep);
    machine.capture_target(kCreep);
    EXPECT_EQ(machine.getCurrentStateId(), MachineUnit::state_cocking);
}

// The root names the start state ahead of the parameters it contains, so load() has to read those
// before it enters the state. With no transitions, an event finds no way out and the state stays.
TEST(MachineUnit, StartStateIsEnteredAfterLoadingAndWithoutTransitionsStays) {
    RecordingMachine machine;
    machine.init();
    ASSERT_TRUE(machine.loadText(
        R"(<machine_unit start_state="readyfire"><params><state_readyfire delay="0.75"/></params></machine_unit>)"));
    EXPECT_EQ(machine.getCurrentStateId(), MachineUnit::state_readyfire);
    ASSERT_EQ(machine.count("readyfire"), 1);
    EXPECT_EQ(machine.calls.back().argument, 0.75f) << "entered after the parameters were read";
    for (MachineUnit::EventId event :
         {MachineUnit::event_die, MachineUnit::event_move, MachineUnit::event_charge}) {
        machine.push_event(event);
    }
    machine.step(0.25f);
    EXPECT_EQ(machine.getCurrentStateId(), MachineUnit::state_readyfire);
}

// A bad entry costs only itself: the unknown goal, event and state and the element without
// attributes are skipped, and loading goes on to the valid transition behind them.
TEST(MachineUnit, UnknownNamesAreContentErrorsAndSkipped) {
    test::LogCapture log;
    RecordingMachine machine;
    machine.init();
    // Set before the load, because the messages logged while loading begin with this name.
    machine.setContentFile("ini/units/my_mytest.xml");
    ASSERT_TRUE(machine.loadText(R"(<machine_unit start_state="flying"><transitions>
        <sleep seetarget="flying"/><sleep spotted="cocking"/><dozing seetarget="cocking"/><sleep/>
        <sleep move="move"/><sleep dummy="dummy"/></transitions></machine_unit>)"));
    EXPECT_EQ(machine.getCurrentStateId(), MachineUnit::state_sleep);
    EXPECT_EQ(machine.count("sleep"), 1) << "an unknown start state starts nothing";
    EXPECT_TRUE(log.contains("[ini/units/my_mytest.xml] /machine_unit/@start_state"));
    EXPECT_TRUE(log.contains("[ini/units/my_mytest.xml] /machine_unit/transitions/sleep[1]"));
    EXPECT_TRUE(log.contains("/machine_unit/transitions/dozing"));
    EXPECT_TRUE(log.contains("from [sleep] on [spotted] to [cocking]"));
    // The one transition from "sleep" on "seetarget" named an unknown goal and was dropped, so the
    // event leads nowhere.
    machine.capture_target(kCreep);
    EXPECT_EQ(machine.getCurrentStateId(), MachineUnit::state_sleep);
    machine.move();
    EXPECT_EQ(machine.getCurrentStateId(), MachineUnit::state_move) << "the valid transition is kept";
}

// Entry hooks that push each other's events through a two-state loop: the nesting ends at the
// bound, the cycle is logged once with the unit, and the machine goes on working.
TEST(MachineUnit, PushCycleIsCutAtTheBound) {
    test::LogCapture log;
    RecordingMachine machine;
    machine.init();
    ASSERT_TRUE(machine.loadText(R"(<machine_unit><transitions><sleep move="move"/><move stop="stop"/>
        <stop move="move"/><stop die="death"/></transitions></machine_unit>)"));
    machine.moveStopsAgain = true;
    machine.move();
    // A push that is carried out enters one state and records one hook, so the number of hooks
    // equals the depth reached.
    EXPECT_EQ(machine.count("move") + machine.count("stop"), MachineUnit::kMaxPushDepth);
    int cycleLines = 0;
    for (const std::string& line : log.lines()) {
        // find() gives npos for a line without the text, so the comparison adds 1 for a match and
        // 0 otherwise.
        cycleLines += line.find("[test_unit] pushes") != std::string::npos;
    }
    EXPECT_EQ(cycleLines, 1);
    machine.moveStopsAgain = false;
    // "death" can be reached from "stop" alone, so this also shows where the chain was cut. As it
    // starts with "move", it ends in "stop" when the bound is even.
    machine.die();
    EXPECT_EQ(machine.getCurrentStateId(), MachineUnit::state_death);
}

TEST(MachineUnit, HooksGetTheirDurations) {
    RecordingMachine machine;
    machine.init();
    ASSERT_TRUE(machine.loadText(towerDescription(R"(
        <state_cocking duration="0.25"/><state_readyfire delay="0.5" charge_volume="1"/>
        <state_charging duration="0.75"/><state_waittarget duration="1.25"/><state_relaxation duration="1.5"/>)")));
    machine.capture_target(kCreep);
    // The target is there for the first 8 frames, enough for two one-shot volleys. Without it
    // "waittarget" is entered on frame 11, "relaxation" on 16 and "sleep" on 22, so 40 frames
    // visit each state of the graph.
    for (int i = 0; i < 40; ++i) {
        machine.capture_target(i < 8 ? kCreep : nullptr);
        machine.step(0.25f);
    }
    // Takes the first call of the hook. A hook that was not called gives -1, which none of the
    // expected values can match.
    auto argumentOf = [&](const std::string& hook) {
        for (const auto& call : machine.calls) {
            if (call.hook == hook) {
                return call.argument;
            }
        }
        return -1.f;
    };
    EXPECT_EQ(argumentOf("sleep"), 0.f);
    EXPECT_EQ(argumentOf("cocking"), 0.25f);
    EXPECT_EQ(argumentOf("readyfire"), 0.5f);
    EXPECT_EQ(argumentOf("charging"), 0.75f);
    EXPECT_EQ(argumentOf("waittarget"), 1.25f);
    EXPECT_EQ(argumentOf("relaxation"), 1.5f);
    EXPECT_EQ(argumentOf("shoot"), 0.f);
}

} // namespace
} // namespace sw
