/*
 * Steps the engine frame by frame and checks which callbacks run, in what order and with what dt.
 * Two kinds of callback are covered: per-frame updates of nodes, ordered by priority, and keyed
 * timers bound to a target. Callbacks record their runs in locals captured by reference, so a
 * callback must be finished or unscheduled before those locals go away if more frames follow.
 * Reference counts are checked as well, since a keyed timer keeps its target alive until the timer
 * ends.
 */
#include "core/Scheduler.h"
#include "base/Ref.h"
#include "core/Director.h"
#include "nodes/Node.h"
#include "nodes/Scene.h"
#include "support/EngineTest.h"

#include <memory>
#include <string>
#include <vector>

namespace sw {
namespace {

// A bare timer target whose destructor reports through an optional flag. The flag must outlive the
// probe, because the destructor writes to it.
struct Probe : Ref {
    explicit Probe(bool* deleted = nullptr) : _deleted(deleted) {}
    ~Probe() override {
        if (_deleted) {
            *_deleted = true;
        }
    }
    bool* _deleted;
};

// Calls a hook from update(), so tests can watch the order and the dt of updates.
class UpdateProbe : public Node {
public:
    static UpdateProbe* create(std::function<void(float)> hook) {
        // The node is autoreleased, so a test has to add it to a parent, or retain it, for it to
        // last beyond the pool's next drain. The hook is called unchecked in update(), and an
        // empty std::function would throw there.
        auto* node = new UpdateProbe();
        node->_hook = std::move(hook);
        node->autorelease();
        return node;
    }
    void update(float dt) override { _hook(dt); }

private:
    std::function<void(float)> _hook;
};

class SchedulerTest : public test::EngineTest {
protected:
    Scheduler* scheduler() const { return director()->getScheduler(); }

    // A target that lives for the whole test.
    Probe* target() {
        // Made on first use and then returned unchanged, so all timers of one test share a target
        // and differ only by key.
        if (!_target) {
            _target.reset(new Probe());
        }
        return _target.get();
    }

    void TearDown() override {
        // The base teardown runs first, while the target pointer is still valid; only then is the
        // fixture's own reference given up.
        EngineTest::TearDown();
        _target.reset();
    }

    // Gives back one reference instead of deleting, because the scheduler may hold further
    // references to the same object.
    struct Releaser {
        void operator()(Ref* ref) const { ref->release(); }
    };
    std::unique_ptr<Probe, Releaser> _target;
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenInOrderOfScheduling) {
    std::vector<std::string> order;
    struct Case {
        const char* name;
        int priority;
    };
    // Lower numbers run first and equal priorities keep the order of scheduling: -3 gives c, e; 0
    // gives a, d; 5 gives b, f.
    const Case cases[] = {{"a", 0}, {"b", 5}, {"c", -3}, {"d", 0}, {"e", -3}, {"f", 5}};
    for (const Case& c : cases) {
        std::string name = c.name;
        auto* node = UpdateProbe::create([&order, name](float) { order.push_back(name); });
        runningScene()->addChild(node);
        scheduler()->scheduleUpdate(node, c.priority, false);
    }
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"c", "e", "a", "d", "b", "f"}));
}

TEST_F(SchedulerTest, TimeScaleMultipliesTheDtOfUpdatesAndTimers) {
    for (float scale : {1.f, 1.95f, 0.5f, 0.f}) {
        SCOPED_TRACE(scale);
        // Starting at -1 tells a callback that never ran from one that got a dt of 0. At scale 0
        // both callbacks must still run, with dt 0.
        float updateDt = -1, timerDt = -1;
        auto* node = UpdateProbe::create([&](float dt) { updateDt = dt; });
        runningScene()->addChild(node);
        node->scheduleUpdate();
        scheduler()->schedule([&](float dt) { timerDt = dt; }, target(), 0, false, "tick");
        director()->setTimeScale(scale);
        step(1, 0.1f);
        EXPECT_FLOAT_EQ(updateDt, 0.1f * scale);
        EXPECT_FLOAT_EQ(timerDt, 0.1f * scale);
        EXPECT_FLOAT_EQ(director()->getTimeScale(), scale);
        // Both callbacks capture locals of this loop pass, so the timer and the node have to go
        // before the next pass steps again.
        scheduler()->unschedule("tick", target());
        node->removeFromParent();
    }
}

TEST_F(SchedulerTest, TimersRunAtTheirDelayIntervalAndRepeatCount) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        float dt;
        std::vector<int> expectedFrames; // within the first 20 frames
    };
    // Frames count from 1. With interval 0.25 and dt 0.1 the timer fires at 0.3 in frame 3,
    // carries 0.05 over, and so fires again at 0.5 in frame 5 and at 0.75 in frame 8. A repeat of
    // 2 means three runs, at frames 2, 4 and 6. Six steps of 0.02 must count as 0.12 even if the
    // float sum ends slightly below it, or the run would slip to frame 7.
    const Case cases[] = {
        {"one-shot without delay runs on the next frame", 0, 0, 0, 0.1f, {1}},
        {"one-shot after its delay", 0, 0, 0.5f, 0.1f, {5}},
        {"one-shot delay in sixtieths", 0, 0, 3.f / 60, 1.f / 60, {3}},
        {"every frame", 0, Scheduler::REPEAT_FOREVER, 0, 0.1f, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                                11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"interval without delay waits one interval",
         0.5f,
         Scheduler::REPEAT_FOREVER,
         0,
         0.1f,
         {5, 10, 15, 20}},
        {"delay then interval", 0.3f, Scheduler::REPEAT_FOREVER, 1.f, 0.1f, {10, 13, 16, 19}},
        {"repeat counts extra runs", 0.2f, 2, 0, 0.1f, {2, 4, 6}},
        {"repeat every frame", 0, 3, 0, 0.1f, {1, 2, 3, 4}},
        {"interval shorter than dt runs once a frame", 0.01f, 4, 0, 0.1f, {1, 2, 3, 4, 5}},
        {"interval reached by a float sum that falls short",
         0.12f,
         Scheduler::REPEAT_FOREVER,
         0,
         0.02f,
         {6, 12, 18}},
        {"overshoot carries over", 0.25f, Scheduler::REPEAT_FOREVER, 0, 0.1f, {3, 5, 8, 10, 13, 15, 18, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> frames;
        int frame = 0;
        scheduler()->schedule([&](float) { frames.push_back(frame); }, target(), c.interval, c.repeat,
                              c.delay, false, "timer");
        // The loop counts in the variable the callback captured, so each run records the frame it
        // happened in.
        for (frame = 1; frame <= 20; ++frame) {
            step(1, c.dt);
        }
        EXPECT_EQ(frames, c.expectedFrames);
        // A timer with a finite repeat count must have removed its own key within the 20 frames;
        // only the endless ones are still there.
        EXPECT_EQ(scheduler()->isScheduled("timer", target()), c.repeat == Scheduler::REPEAT_FOREVER);
        scheduler()->unschedule("timer", target());
    }
}

TEST_F(SchedulerTest, CallbackGetsTheTimeSinceItsPreviousRun) {
    std::vector<float> received;
    // One repeat means two runs: the first after the 0.2 delay, the second 0.5 later. The first
    // run has no predecessor, so its dt counts from the moment of scheduling.
    scheduler()->schedule([&](float dt) { received.push_back(dt); }, target(), 0.5f, 1, 0.2f, false, "t");
    step(10, 0.1f);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_NEAR(received[0], 0.2f, 1e-5f);
    EXPECT_NEAR(received[1], 0.5f, 1e-5f);
}

TEST_F(SchedulerTest, AKeyAlreadyScheduledIsNotAddedTwiceButTakesTheNewInterval) {
    int first = 0, second = 0;
    scheduler()->schedule([&](float) { ++first; }, target(), 1.f, false, "key");
    // The second call swaps the interval from 1 to 0 but keeps the first callback. Three frames
    // cover only 0.3 s, so the three runs of the first callback prove that the new interval took
    // effect.
    scheduler()->schedule([&](float) { ++second; }, target(), 0.f, false, "key");
    step(3, 0.1f);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 0);
}

TEST_F(SchedulerTest, IsScheduledFollowsTheKeyPerTarget) {
    // Never scheduled, so the reference from new is the only one and the test must release it
    // itself.
    Probe* other = new Probe();
    scheduler()->schedule([](float) {}, target(), 0, 0, 0.15f, false, "once");
    EXPECT_TRUE(scheduler()->isScheduled("once", target()));
    EXPECT_FALSE(scheduler()->isScheduled("once", other));
    EXPECT_FALSE(scheduler()->isScheduled("other", target()));
    // After 0.1 s the 0.15 delay is still running; the next step takes the time to 0.2, the timer
    // fires and its key disappears.
    step(1, 0.1f);
    EXPECT_TRUE(scheduler()->isScheduled("once", target()));
    step(1, 0.1f);
    EXPECT_FALSE(scheduler()->isScheduled("once", target()));
    other->release();
}

TEST_F(SchedulerTest, UnscheduleFromInsideOwnCallbackIsSafe) {
    int runs = 0;
    // The captured string lives in the callback being unscheduled; ASan would catch its
    // destruction while the callback still runs.
    std::string key = "self";
    scheduler()->schedule(
        [&, key](float) {
            scheduler()->unschedule(key, target());
            ++runs;
            EXPECT_EQ(key, "self");
            // The key must be gone as soon as unschedule() returns, not only at the end of the
            // frame.
            EXPECT_FALSE(scheduler()->isScheduled(key, target()));
        },
        target(), 0, false, key);
    step(3);
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, UnscheduleOfALaterTimerInTheSameFrameStopsIt) {
    int later = 0;
    // Timers of one target run in the order of scheduling here, so "earlier" removes "later" in
    // the first frame before its turn comes.
    scheduler()->schedule([&](float) { scheduler()->unschedule("later", target()); }, target(), 0, false,
                          "earlier");
    scheduler()->schedule([&](float) { ++later; }, target(), 0, false, "later");
    step(2);
    EXPECT_EQ(later, 0);
}

TEST_F(SchedulerTest, SchedulingFromInsideACallbackRunsFromTheNextFrame) {
    std::vector<int> runs;
    int frame = 0;
    // The outer timer adds "inner" during frame 1, and the early update starts the late one in
    // that same frame. Neither newcomer may run before frame 2.
    scheduler()->schedule(
        [&](float) {
            scheduler()->schedule([&](float) { runs.push_back(frame); }, target(), 0, false, "inner");
        },
        target(), 0, 0, 0, false, "outer");
    // Adding 100 marks the runs of the update, so one list shows both kinds and their order.
    auto* late = UpdateProbe::create([&](float) { runs.push_back(100 + frame); });
    auto* early = UpdateProbe::create([&](float) {
        if (frame == 1) {
            late->scheduleUpdate();
        }
    });
    runningScene()->addChild(early);
    runningScene()->addChild(late);
    early->scheduleUpdate();
    for (frame = 1; frame <= 3; ++frame) {
        step();
    }
    // Within a frame updates come before timers, hence 102 before 2 and 103 before 3.
    EXPECT_EQ(runs, (std::vector<int>{102, 2, 103, 3}));
}

TEST_F(SchedulerTest, OneShotMayScheduleItsOwnKeyAgain) {
    int runs = 0;
    // Declared as std::function rather than auto so that the lambda can name itself. It captures
    // itself by reference and therefore has to outlive its last run.
    std::function<void(float)> rearm = [&](float) {
        if (++runs < 3) {
            // The key is scheduled again while its one-shot is still running. This must start a
            // new timer and not be dropped as a duplicate, otherwise the count would stop at 1.
            scheduler()->schedule(rearm, target(), 0, 0, 0, false, "again");
        }
    };
    scheduler()->schedule(rearm, target(), 0, 0, 0, false, "again");
    step(5);
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(scheduler()->isScheduled("again", target()));
}

TEST_F(SchedulerTest, PausedTargetRunsNothingUntilResumed) {
    int timerRuns = 0, updateRuns = 0;
    auto* node = UpdateProbe::create([&](float) { ++updateRuns; });
    runningScene()->addChild(node);
    node->scheduleUpdate();
    scheduler()->schedule([&](float) { ++timerRuns; }, node, 0, false, "t");
    // One pause by target stops both the node's update and the keyed timer bound to it.
    scheduler()->pauseTarget(node);
    step(3);
    EXPECT_EQ(timerRuns, 0);
    EXPECT_EQ(updateRuns, 0);
    EXPECT_TRUE(scheduler()->isTargetPaused(node));
    scheduler()->resumeTarget(node);
    // Two frames give exactly two runs: the three paused frames are not made up for.
    step(2);
    EXPECT_EQ(timerRuns, 2);
    EXPECT_EQ(updateRuns, 2);
    node->unscheduleAllCallbacks();
}

TEST_F(SchedulerTest, SchedulesAddedToAPausedTargetStartPaused) {
    int runs = 0;
    // The target has no schedules yet, so the scheduler has to remember the pause for timers that
    // are added later.
    scheduler()->pauseTarget(target());
    scheduler()->schedule([&](float) { ++runs; }, target(), 0, false, "late");
    step(2);
    EXPECT_EQ(runs, 0);
    scheduler()->resumeTarget(target());
    step(2);
    EXPECT_EQ(runs, 2);
}

TEST_F(SchedulerTest, NodeSchedulesFollowItsRunningState) {
    int runs = 0;
    Node* node = Node::create();
    node->schedule([&](float) { ++runs; }, "tick");
    step(2);
    EXPECT_EQ(runs, 0) << "not running yet";
    runningScene()->addChild(node);
    step(2);
    EXPECT_EQ(runs, 2);
    // The test's own reference keeps the node usable after it leaves the scene.
    node->retain();
    node->removeFromParent(false);
    step(2);
    EXPECT_EQ(runs, 2) << "exited";
    // The callback captures a local counter, so it is dropped before the test gives the node back.
    node->unscheduleAllCallbacks();
    node->release();
}

TEST_F(SchedulerTest, KeyedCallbacksRetainTheirTargetUntilUnscheduled) {
    struct Case {
        const char* name;
        unsigned repeat;
        bool unscheduleExplicitly;
    };
    const Case cases[] = {{"one-shot released after its run", 0, false},
                          {"endless released by unschedule", Scheduler::REPEAT_FOREVER, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool deleted = false;
        Probe* probe = new Probe(&deleted);
        scheduler()->schedule([](float) {}, probe, 0, c.repeat, 0, false, "k");
        // From here on only the timer's reference keeps the probe alive.
        probe->release();
        EXPECT_FALSE(deleted);
        step(2);
        if (c.unscheduleExplicitly) {
            EXPECT_FALSE(deleted);
            // Drops the last reference. The pointer dangles afterwards, so only the flag is read
            // from then on.
            scheduler()->unschedule("k", probe);
        }
        EXPECT_TRUE(deleted);
    }
}

TEST_F(SchedulerTest, TargetMayDieWhenItsOwnCallbackUnschedulesIt) {
    bool deleted = false;
    Probe* probe = new Probe(&deleted);
    // The callback gives up the last reference to its own target while it runs, so the scheduler
    // may not use the target afterwards unless it holds another reference during the call.
    scheduler()->schedule([&](float) { scheduler()->unschedule("wave", probe); }, probe, 0, false, "wave");
    probe->release();
    step();
    EXPECT_TRUE(deleted);
}

TEST_F(SchedulerTest, UnscheduleAllDropsEverythingAndReleasesTargets) {
    bool deleted = false;
    Probe* probe = new Probe(&deleted);
    int runs = 0;
    scheduler()->schedule([&](float) { ++runs; }, probe, 0, false, "a");
    scheduler()->schedule([&](float) { ++runs; }, probe, 1, false, "b");
    // This target has a pause but no timers, which shows that unscheduleAll() also clears pause
    // marks.
    scheduler()->pauseTarget(target());
    probe->release();
    scheduler()->unscheduleAll();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(scheduler()->isTargetPaused(target()));
    step();
    EXPECT_EQ(runs, 0);
}

TEST_F(SchedulerTest, UpdateUnscheduledByAnEarlierUpdateDoesNotRun) {
    int secondRuns = 0;
    // Declared before the first node because that node's hook captures it by reference; it is set
    // before any frame runs.
    UpdateProbe* second = nullptr;
    auto* first = UpdateProbe::create([&](float) { second->unscheduleUpdate(); });
    second = UpdateProbe::create([&](float) { ++secondRuns; });
    runningScene()->addChild(first);
    runningScene()->addChild(second);
    first->scheduleUpdate();
    second->scheduleUpdate();
    // In the second frame the hook unschedules an update that is already gone, which must do no
    // harm.
    step(2);
    EXPECT_EQ(secondRuns, 0);
}

} // namespace
} // namespace sw
