/*
 * Exercises a state machine whose states and events are known by integer tags. A pushed event goes
 * to the current state's process(), which answers with the target's tag, or with -1 for no change;
 * a change runs the old state's deactivation callbacks and then the new state's activation
 * callbacks. Recorder turns those callbacks into a trace, so the tests can compare their exact
 * order. The fixture books four states and four events, and the tests add the transitions they
 * need.
 */
#include "FiniteStateMachine.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace sw::FiniteState {
namespace {

// The numbers appear in the trace, so entering Walk reads as "+2". Event tags start at 10 and do
// not overlap the state tags, and tests take tags such as 20, 77 or 99 when they need one that is
// not booked yet.
enum : Tag { Idle = 1, Walk, Fire, Die };
enum : Tag { Go = 10, Shoot, Stop, Kill };

// A machine whose states write "+tag" on activation and "-tag" on deactivation.
class Recorder : public Machine {
public:
    // The trace callbacks are the first ones added to the state, so they run before those a test
    // adds. They hold this, so a Recorder must stay where it is while its states are in use.
    State& add(Tag tag) {
        State& state = add_state(tag, [this, tag] { trace.push_back("+" + std::to_string(tag)); });
        state.add_onDeactivateCallBack([this, tag] { trace.push_back("-" + std::to_string(tag)); });
        return state;
    }

    std::vector<std::string> trace;
};

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (Tag tag : {Idle, Walk, Fire, Die}) {
            _fsm.add(tag);
        }
        for (Tag tag : {Go, Shoot, Stop, Kill}) {
            _fsm.add_event(tag);
        }
    }

    // Drops the entry written by the start itself, so a later comparison covers only what the test
    // did.
    void startAt(Tag tag) {
        _fsm.start(tag);
        _fsm.trace.clear();
    }

    // Needs a started machine, because current_state() is null before the first start().
    Tag current() const { return _fsm.current_state()->get_name(); }

    Recorder _fsm;
};

// A start on a running machine is a full change of state, so "-1" comes before "+2".
TEST_F(MachineTest, StartActivatesAndLaterStartsDeactivateFirst) {
    EXPECT_EQ(_fsm.current_state(), nullptr);
    _fsm.start(Idle);
    _fsm.start(Walk);
    EXPECT_EQ(_fsm.trace, (std::vector<std::string>{"+1", "-1", "+2"}));
    EXPECT_EQ(current(), Walk);
}

TEST_F(MachineTest, EventWithoutTransitionLeavesStateAndRunsNoCallbacks) {
    _fsm.state(Idle).add_transition(Go, Walk);
    startAt(Idle);
    _fsm.push_event(Shoot);
    _fsm.push_event(-1); // names no event at all
    EXPECT_EQ(current(), Idle);
    EXPECT_TRUE(_fsm.trace.empty());
}

// If the early event were queued, process() would now handle it and move to Walk. Staying in Idle
// shows that it was dropped, not delayed.
TEST_F(MachineTest, EventsBeforeStartAreDropped) {
    _fsm.state(Idle).add_transition(Go, Walk);
    _fsm.push_event(Go);
    EXPECT_EQ(_fsm.current_state(), nullptr);
    startAt(Idle);
    _fsm.process();
    EXPECT_EQ(current(), Idle);
}

TEST_F(MachineTest, TransitionDeactivatesOldStateThenActivatesNew) {
    _fsm.state(Idle).add_transition(Go, Walk);
    startAt(Idle);
    _fsm.push_event(Go);
    EXPECT_EQ(_fsm.trace, (std::vector<std::string>{"-1", "+2"}));
    EXPECT_EQ(current(), Walk);
}

// A transition to the same state is not skipped: Fire is left and entered again, with both kinds
// of callbacks run.
TEST_F(MachineTest, SelfTransitionDeactivatesAndReactivates) {
    _fsm.state(Fire).add_transition(Shoot, Fire);
    startAt(Fire);
    _fsm.push_event(Shoot);
    EXPECT_EQ(_fsm.trace, (std::vector<std::string>{"-3", "+3"}));
    EXPECT_EQ(current(), Fire);
}

TEST_F(MachineTest, EventPushedByActivationIsHandledInsideTheSamePush) {
    _fsm.state(Idle).add_transition(Go, Walk);
    _fsm.state(Walk).add_transition(Stop, Die);
    // Callbacks run in the order they were added: the one from add() writes "+2", then this one
    // pushes Stop, then the last writes "walk done". The push does not wait for the last one, so
    // "-2" and "+4" come in between.
    _fsm.state(Walk).add_onActivateCallBack([this] { _fsm.push_event(Stop); });
    _fsm.state(Walk).add_onActivateCallBack([this] { _fsm.trace.push_back("walk done"); });
    startAt(Idle);

    _fsm.push_event(Go);

    // Walk's own callbacks all run, the second one after the nested change to Die.
    EXPECT_EQ(_fsm.trace, (std::vector<std::string>{"-1", "+2", "-2", "+4", "walk done"}));
    EXPECT_EQ(current(), Die);
}

// Fire inherits from Walk and Walk from Idle. A lookup tries the state's own transitions and then
// goes up the chain until one matches: Fire on Go finds Walk's transition to Fire and does not
// reach Idle's transition to Walk.
TEST_F(MachineTest, InheritedTransitionsApplyUnlessTheStateHasItsOwn) {
    _fsm.state(Idle).add_transition(Kill, Die);
    _fsm.state(Idle).add_transition(Go, Walk);
    _fsm.state(Walk).inherit_transitions(Idle);
    // Added after the inheritance was set up, so a state's own transition wins whatever the order
    // of the calls.
    _fsm.state(Walk).add_transition(Go, Fire);
    _fsm.state(Fire).inherit_transitions(Walk);

    struct Case {
        Tag from;
        Tag event;
        Tag expected;
    };
    const Case cases[] = {
        {Walk, Kill, Die}, // inherited
        {Walk, Go, Fire},  // own transition wins over the inherited one
        {Fire, Go, Fire},  // through Walk, whose own transition wins
        {Fire, Kill, Die}, // two levels down
        {Fire, Shoot, -1}, // nobody in the chain knows it
        {Idle, Shoot, -1},
    };
    for (const Case& c : cases) {
        // Asking a state directly only computes the target and moves nothing, so these cases need
        // no started machine.
        EXPECT_EQ(_fsm.state(c.from).process(_fsm.event(c.event)), c.expected)
            << "from " << c.from << " on " << c.event;
    }
    // Shows that the machine itself follows a transition inherited over two levels.
    startAt(Fire);
    _fsm.push_event(Kill);
    EXPECT_EQ(current(), Die);
}

// A refused transition returns false and leaves the state as it was: Go still leads to Walk, and
// Shoot, refused because no state has the tag 99, still gives -1.
TEST_F(MachineTest, AddTransitionKeepsTheFirstAndRejectsUnknownTags) {
    test::LogCapture log;
    State& idle = _fsm.state(Idle);
    EXPECT_TRUE(idle.add_transition(Go, Walk));
    EXPECT_FALSE(idle.add_transition(Go, Fire));
    EXPECT_TRUE(log.contains("insertRes.second == true"));
    EXPECT_FALSE(idle.add_transition(99, Walk));
    EXPECT_FALSE(idle.add_transition(Shoot, 99));
    EXPECT_EQ(idle.process(_fsm.event(Go)), Walk);
    EXPECT_EQ(idle.process(_fsm.event(Shoot)), -1);
}

// A lookup by an unknown string logs the name and returns a placeholder named "dummy" with the tag
// -1, whereas a lookup by an unknown tag is fatal. States and events have separate names, so
// "walk" is not found as an event.
TEST_F(MachineTest, LookupByMissingNameGivesThePlaceholder) {
    _fsm.state(Walk).set_string_name("walk");
    _fsm.event(Go).set_string_name("go");
    EXPECT_EQ(_fsm.state("walk").get_name(), Walk);
    EXPECT_EQ(_fsm.event("go").get_name(), Go);
    EXPECT_TRUE(_fsm.is_exist_state("walk"));
    EXPECT_FALSE(_fsm.is_exist_event("walk"));

    test::LogCapture log;
    State& missingState = _fsm.state("run");
    Event& missingEvent = _fsm.event("run");
    EXPECT_EQ(missingState.get_name(), -1);
    EXPECT_EQ(missingState.get_string_name(), "dummy");
    // The placeholder belongs to a different machine, so work done on it does not reach the one
    // under test.
    EXPECT_NE(&missingState.machine(), &_fsm);
    EXPECT_EQ(missingEvent.get_name(), -1);
    EXPECT_EQ(missingEvent.get_string_name(), "dummy");
    EXPECT_TRUE(log.contains("[run]"));

    // Content that goes on with the placeholder changes nothing.
    startAt(Idle);
    EXPECT_FALSE(missingState.add_transition(Go, Walk));
    _fsm.push_event(missingEvent.get_name());
    EXPECT_EQ(current(), Idle);
}

// A state that decides in code: every event leads to the tag it holds.
class Router : public State {
public:
    using State::State;
    Tag process(const Event&) const override { return target; }
    // -1 means no change, so the state stays where it is until a test sets a target.
    Tag target = -1;
};

TEST_F(MachineTest, DerivedStateComputesTransitionsAndUnknownTargetsAreIgnored) {
    Router& router = _fsm.add_state<Router>(20);
    // The lookup must give the same object that add_state() returned, because the test steers the
    // machine through that reference.
    EXPECT_EQ(&_fsm.state(20), &router);
    startAt(20);
    router.target = 77; // no such state
    // A computed target that names no state is ignored and the current state stays active, while
    // start() with an unknown tag is fatal.
    _fsm.push_event(Go);
    EXPECT_EQ(current(), 20);
    router.target = Walk;
    _fsm.push_event(Go);
    EXPECT_EQ(current(), Walk);
}

// The data travels as an untyped pointer, so the caller and the callback have to agree on its
// type, here float. Two calls with 0.25 add up to 0.5, and Idle, which has no callback, adds
// nothing.
TEST_F(MachineTest, UpdateCallsTheCallbackWithTheOwnersData) {
    float elapsed = 0;
    _fsm.state(Walk).set_updateCallback([&](void* data) { elapsed += *static_cast<float*>(data); });
    startAt(Walk);
    float dt = 0.25f;
    _fsm.current_state()->update(&dt);
    _fsm.current_state()->update(&dt);
    _fsm.state(Idle).update(&dt); // no callback set
    EXPECT_FLOAT_EQ(elapsed, 0.5f);
}

// Clearing removes the trace callback together with the empty one, and the deactivation callback
// is gone too. Walk therefore leaves no mark, neither when entered nor when left, and only Idle's
// "+1" is traced.
TEST_F(MachineTest, ClearedAndEmptyCallbacksDoNotRun) {
    State& walk = _fsm.state(Walk);
    walk.add_onActivateCallBack(nullptr);
    walk.clear_onActivateCallBack();
    walk.clear_onDeactivateCallBack();
    _fsm.start(Walk);
    _fsm.start(Idle);
    EXPECT_EQ(_fsm.trace, (std::vector<std::string>{"+1"}));
}

TEST_F(MachineTest, CallbackAddedWhileActivatingRunsInTheSamePass) {
    State& walk = _fsm.state(Walk);
    // Small enough to live inside its std::function, so moving that would move the captures.
    walk.add_onActivateCallBack([this, &walk] {
        // Sixteen additions give the list ample reason to grow while one of its callbacks is still
        // running. The loop uses the captured values on each turn, so they must stay intact all
        // the while.
        for (int i = 0; i < 16; ++i) {
            walk.add_onActivateCallBack([this] { _fsm.trace.push_back("late"); });
        }
        _fsm.trace.push_back("adder");
    });
    _fsm.start(Walk);
    // The 18 entries are "+2", "adder" and sixteen times "late". The additions thus run in the
    // same pass, after the callback that made them.
    ASSERT_EQ(_fsm.trace.size(), 18u);
    EXPECT_EQ(_fsm.trace[1], "adder");
    EXPECT_EQ(_fsm.trace.back(), "late");
}

// After a change of tag the state or event is found by the new tag only. The tags 30 and 40 are
// free; taking one that is in use is fatal, as the death test below shows.
TEST_F(MachineTest, RenamingRejectsTagsAndNamesInUse) {
    _fsm.state(Walk).set_string_name("walk");
    _fsm.state(Walk).set_name(30);
    EXPECT_TRUE(_fsm.is_exist_state(30));
    EXPECT_FALSE(_fsm.is_exist_state(Walk));
    _fsm.event(Go).set_name(40);
    EXPECT_TRUE(_fsm.is_exist_event(40));
    EXPECT_FALSE(_fsm.is_exist_event(Go));
}

using MachineDeathTest = MachineTest;

// Puts a backslash before each character that has a meaning in regular expressions, so "_isvalid(
// i )" becomes "_isvalid\( i \)" and EXPECT_DEATH searches for the condition as plain text.
std::string literally(const std::string& text) {
    std::string pattern;
    for (char c : text) {
        if (std::string("()[]{}.*+?^$|\\").find(c) != std::string::npos) {
            pattern.push_back('\\');
        }
        pattern.push_back(c);
    }
    return pattern;
}

// Each broken rule must end the process with the text of the failed condition. EXPECT_DEATH runs
// the lambda in a child process, so the machine in this process is unchanged and every case starts
// from the same fixture.
TEST_F(MachineDeathTest, BrokenInvariantsAreFatal) {
    struct Case {
        const char* what;
        std::function<void(Recorder&)> breakIt;
        const char* condition;
    };
    const Case cases[] = {
        {"state tag twice", [](Recorder& m) { m.add_state(Idle); },
         "_isvalid( _state( nameState ) ) == false"},
        {"derived state tag twice", [](Recorder& m) { m.add_state<Router>(Idle); }, "_isvalid( i ) == false"},
        {"event tag twice", [](Recorder& m) { m.add_event(Go); }, "_isvalid( _event( nameEvent ) ) == false"},
        {"unknown state tag", [](Recorder& m) { m.state(99); }, "_isvalid( i )"},
        {"unknown event tag", [](Recorder& m) { m.event(99); }, "_isvalid( i )"},
        {"start at unknown state", [](Recorder& m) { m.start(99); }, "state"},
        {"state tag in use", [](Recorder& m) { m.state(Idle).set_name(Walk); },
         "_machine.is_exist_state( name ) == false"},
        {"event name in use",
         [](Recorder& m) {
             m.event(Go).set_string_name("go");
             // The first naming is legal; this second use of the same name is the one that must
             // fail.
             m.event(Stop).set_string_name("go");
         },
         "_machine.is_exist_event( name ) == false"},
        {"inheritance cycle",
         [](Recorder& m) {
             m.state(Idle).inherit_transitions(Walk);
             m.state(Walk).inherit_transitions(Fire);
             // The first two calls make a legal chain from Idle over Walk to Fire. This one closes
             // the circle, in which a lookup going up the chain would find no end.
             m.state(Fire).inherit_transitions(Idle);
         },
         "inheritsFrom"},
        {"inheriting itself", [](Recorder& m) { m.state(Idle).inherit_transitions(Idle); }, "inheritsFrom"},
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(c.breakIt(_fsm), literally(c.condition)) << c.what;
    }
}

} // namespace
} // namespace sw::FiniteState
