/*
 * Checks when actions progress, finish and hand over to one another, using frame counts whose
 * elapsed time is known in advance. Some tests step a node's running actions and look at its
 * position, scale and action count, others record the progress values an action is given, and a
 * table compares reported durations without playing anything. Composites are checked for member
 * order, for overshoot between runs, and for members they refuse to take.
 */
#include "ActionTestSupport.h"

#include "actions/Actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace sw::test {
namespace {

class Timing : public ActionTest {};

// steps is duration divided by dt, for example 2 / 0.1 = 20. Adding dt up in floats need not hit
// the duration exactly, and the action must still finish on that step, neither one early nor one
// late.
struct FixedStepCase {
    float duration;
    float dt;
    int steps;
};

class FixedSteps : public ActionTest, public ::testing::WithParamInterface<FixedStepCase> {};

TEST_P(FixedSteps, MoveToEndsExactlyOnTheEndPointAtTheLastStep) {
    const FixedStepCase& c = GetParam();
    // Compared for exact equality below, so the last update has to land on the end point itself.
    // Start plus difference could miss it by rounding with fractions like these.
    const Point end(101.1f, 57.3f);
    Node* node = addNode(Point(3.7f, -1.3f));
    node->runAction(MoveTo::create(c.duration, end));
    step(c.steps - 1, c.dt);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_NE(node->getPosition(), end);
    step(1, c.dt);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), end);
}

INSTANTIATE_TEST_SUITE_P(Action, FixedSteps,
                         ::testing::Values(FixedStepCase{1, 1.f / 60, 60}, FixedStepCase{1, 0.04f, 25},
                                           FixedStepCase{0.5f, 1.f / 30, 15}, FixedStepCase{2, 0.1f, 20},
                                           FixedStepCase{3, 1.f / 60, 180}));

// Elapsed over duration would be 0 / 0 here, so a zero duration has to report 1 directly. Starting
// alone does not complete the action; the first step does.
TEST_F(Timing, ZeroDurationCompletesOnTheFirstStepWithOne) {
    std::vector<float> updates;
    Recorder* recorder = Recorder::create(0, &updates);
    recorder->startWithTarget(addNode());
    EXPECT_FALSE(recorder->isDone());
    recorder->step(1.f / 60);
    EXPECT_TRUE(recorder->isDone());
    EXPECT_EQ(updates, std::vector<float>{1});
}

TEST_F(Timing, ProgressIsElapsedOverDurationAndAnOversizedStepEndsAtOne) {
    std::vector<float> updates;
    // Three steps of 0.5 s out of 2 s give 0.25, 0.5 and 0.75. The second recorder writes to the
    // same list, and its single 5 s step is cut from 2.5 to 1.
    play(Recorder::create(2, &updates), addNode(), 3, 0.5f);
    play(Recorder::create(2, &updates), addNode(), 1, 5);
    EXPECT_EQ(updates, (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
}

struct DurationCase {
    std::string name;
    std::function<Action*()> make;
    float duration;
};

class Durations : public ActionTest, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(Durations, MatchTheMembers) {
    EXPECT_FLOAT_EQ(GetParam().make()->getDuration(), GetParam().duration);
}

// The endless case reports the 1.5 s of one cycle, so a duration does not tell an endless action
// from a finite one; isFinite() does.
INSTANTIATE_TEST_SUITE_P(
    Action, Durations,
    ::testing::Values(
        DurationCase{"SequenceSums",
                     [] {
                         return Sequence::create({DelayTime::create(1), DelayTime::create(2)});
                     },
                     3},
        DurationCase{"SequenceOfOne", [] { return Sequence::create({DelayTime::create(1.5f)}); }, 1.5f},
        DurationCase{"EmptySequence", [] { return Sequence::create({}); }, 0},
        DurationCase{
            "InstantsTakeNoTime",
            [] {
                return Sequence::create({CallFunc::create(nullptr), DelayTime::create(1), Show::create()});
            },
            1},
        DurationCase{
            "SpawnTakesTheLongest",
            [] {
                return Spawn::create({DelayTime::create(1), DelayTime::create(2.5f), Hide::create()});
            },
            2.5f},
        DurationCase{"RepeatMultiplies", [] { return Repeat::create(DelayTime::create(0.5f), 4); }, 2},
        DurationCase{"RepeatedInstant", [] { return Repeat::create(Show::create(), 3); }, 0},
        DurationCase{"Nested",
                     [] {
                         // The spawn takes 2 s, the repeat 3 * 0.5 = 1.5 s and the eased sequence
                         // 0.5 + 1 = 1.5 s, which makes 5 s.
                         return Sequence::create(
                             {Spawn::create({DelayTime::create(1), DelayTime::create(2)}),
                              Repeat::create(
                                  Sequence::create({DelayTime::create(0.25f), DelayTime::create(0.25f)}), 3),
                              EaseInOut::create(
                                  Sequence::create({DelayTime::create(0.5f), MoveBy::create(1, {})}), 2)});
                     },
                     5},
        DurationCase{"RepeatForeverReportsOneCycle",
                     [] { return RepeatForever::create(RotateBy::create(1.5f, 360)); }, 1.5f}),
    [](const auto& info) { return info.param.name; });

TEST_F(Timing, EndlessAndNullMembersAreLeftOut) {
    Sequence* sequence =
        Sequence::create({DelayTime::create(1), RepeatForever::create(RotateBy::create(1, 360)), nullptr});
    // The endless member has a 3 s cycle, longer than the delay, so a duration of 2 shows that it
    // really was dropped.
    Spawn* spawn =
        Spawn::create({nullptr, RepeatForever::create(RotateBy::create(3, 360)), DelayTime::create(2)});
    EXPECT_FALSE(RepeatForever::create(DelayTime::create(1))->isFinite());
    EXPECT_EQ(sequence->getActions().size(), 1u);
    EXPECT_FLOAT_EQ(sequence->getDuration(), 1);
    EXPECT_EQ(spawn->getActions().size(), 1u);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 2);
    // A repeat has only one action and cannot leave it out, so create() gives null and the caller
    // has to check.
    EXPECT_EQ(Repeat::create(RepeatForever::create(DelayTime::create(1)), 2), nullptr);
}

TEST_F(Timing, SequenceRunsEachMemberWhenItsTimeComes) {
    Node* node = addNode();
    std::vector<std::string> log;
    // The callbacks run long after mark() has returned, so they copy its parameter and refer only
    // to the log, which lives as long as the test.
    auto mark = [&](const char* what) {
        return CallFunc::create([&log, node, what] {
            log.push_back(std::string(what) + "@" + std::to_string(int(std::lround(node->getPositionX()))));
        });
    };
    node->runAction(Sequence::create(
        {mark("a"), DelayTime::create(0.5f), mark("b"), MoveBy::create(0.5f, {10, 0}), mark("c")}));
    step(1, 0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"a@0"});
    step(4, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a@0", "b@0"}));
    // 0.7 s in total: the move began at 0.5 s and has done 0.2 of its 0.5 s, so x is 4.
    step(2, 0.1f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 4);
    step(3, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a@0", "b@0", "c@10"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Timing, SpawnEndsShorterMembersOnTheirOwnTime) {
    Node* node = addNode();
    node->runAction(Spawn::create({MoveTo::create(1, {100, 0}), ScaleTo::create(0.5f, 2)}));
    step(15, 1.f / 30);
    EXPECT_EQ(node->getScale(), 2);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    step(8, 1.f / 30);
    EXPECT_EQ(node->getScale(), 2);
    step(7, 1.f / 30);
    EXPECT_EQ(node->getPosition(), Point(100, 0));
    EXPECT_EQ(node->getScale(), 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Timing, RepeatRunsTheActionAfreshEachTime) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(Repeat::create(MoveBy::create(0.25f, {10, 0}), 4));
    // Rounds end at 0.25, 0.5 and 0.75 s, so the count is 1 after 15 frames and stays at 3 while
    // the move goes on to 1 s.
    node->runAction(
        Repeat::create(Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++calls; })}), 3));
    step(15, 1.f / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    step(45, 1.f / 60);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(node->getPositionX(), 40, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Timing, RepeatedInstantRunsEveryTimeOnTheFirstStep) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 3));
    step();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Timing, RepeatForeverCarriesTheOvershootIntoTheNextRun) {
    Node* node = addNode();
    Action* forever = node->runAction(RepeatForever::create(MoveBy::create(1, {10, 0})));
    // 1.2 s at 10 units a second is 12. Dropping the 0.2 s left over when the first run ends would
    // leave the node at 10.
    step(4, 0.3f);
    EXPECT_NEAR(node->getPositionX(), 12, 1e-4);
    step(100, 0.3f);
    EXPECT_NEAR(node->getPositionX(), 312, 1e-2);
    EXPECT_EQ(node->getActionByTag(kInvalidTag), forever);
}

TEST_F(Timing, SpeedScalesTheInnerTime) {
    Node* node = addNode();
    Speed* speed = Speed::create(MoveBy::create(1, {10, 0}), 2);
    node->runAction(speed);
    EXPECT_FLOAT_EQ(speed->getDuration(), 0.5f);
    step(15, 1.f / 60);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-4);
    speed->setSpeed(0.5f);
    // The inner move is half done after 0.25 s at double speed. At half speed the other 0.5 s
    // takes one full second, so changing the speed must keep the progress made.
    step(60, 1.f / 60);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

} // namespace
} // namespace sw::test
