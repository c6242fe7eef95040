/*
 * Plays actions on nodes and compares snapshots of the node's state to check reversing and
 * cloning. The parameterised suites take factories, so a test builds its own action and steps it
 * in 1/60 s frames. One suite plays an action and then its reverse and expects the starting state
 * back, one expects a null reverse, and one plays a clone half a second behind its original. The
 * remaining tests look at the type a reverse returns and at the timing inside a reversed spawn.
 */
#include "ActionTestSupport.h"

#include "actions/Actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sw::test {
namespace {

struct NodeState {
    Point position;
    float rotation, scaleX, scaleY, skewX, skewY;
    Color3B color;
    bool visible;
};

NodeState stateOf(const Node* node) {
    return {node->getPosition(), node->getRotation(), node->getScaleX(), node->getScaleY(),
            node->getSkewX(),    node->getSkewY(),    node->getColor(),  node->isVisible()};
}

// Playing forward and back adds rounding, so the floats get a tolerance. Colour and visibility
// must match exactly.
void expectSameState(const NodeState& a, const NodeState& b) {
    EXPECT_NEAR(a.position.x, b.position.x, 1e-3);
    EXPECT_NEAR(a.position.y, b.position.y, 1e-3);
    EXPECT_NEAR(a.rotation, b.rotation, 1e-3);
    EXPECT_NEAR(a.scaleX, b.scaleX, 1e-5);
    EXPECT_NEAR(a.scaleY, b.scaleY, 1e-5);
    EXPECT_NEAR(a.skewX, b.skewX, 1e-4);
    EXPECT_NEAR(a.skewY, b.skewY, 1e-4);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.visible, b.visible);
}

// Holds a factory because parameter values are generated before the tests run, while the action
// has to be built fresh inside the test that plays it.
struct ActionCase {
    std::string name;
    std::function<Action*()> make;
};

class ReverseCloneTest : public ActionTest {
protected:
    // Apart from visibility, the snapshot values are set to distinct, unusual numbers, so a
    // reverse that went to a default or mixed up x and y would not match the start.
    Node* addStyledNode() {
        Node* node = addNode(Point(12, -7));
        node->setRotation(15);
        node->setScale(1.5f, 0.8f);
        node->setSkewX(5);
        node->setSkewY(-3);
        node->setColor(Color3B(100, 150, 200));
        return node;
    }
    // Steps until the node has no running action. The cap of 1000 frames, about 16.7 s, turns an
    // action that never finishes into a failed assertion instead of a hang. ASSERT leaves only
    // this helper, so the calling test continues after a failure.
    void runToEnd(Node* node, Action* action) {
        node->runAction(action);
        for (int i = 0; i < 1000 && node->getNumberOfRunningActions() > 0; ++i) {
            step(1, 1.f / 60);
        }
        ASSERT_EQ(node->getNumberOfRunningActions(), 0u);
    }
};

class Reversible : public ReverseCloneTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(Reversible, ReverseReturnsToTheStart) {
    Node* node = addStyledNode();
    NodeState start = stateOf(node);
    Action* action = GetParam().make();
    ASSERT_NE(action->reverse(), nullptr);
    // Taken before the forward run, so the reverse can rely only on the action's parameters and
    // not on where the node ended. Held keeps it alive until the forward run is over.
    Held<Action> back(action->reverse());
    runToEnd(node, action);
    runToEnd(node, back.get());
    expectSameState(stateOf(node), start);
}

// Colour must come back exactly, so the tint stays inside the channel range: 100, 150, 200 becomes
// 150, 50, 230 and nothing is clamped. The scale factors 2 and 0.5 take 1.5, 0.8 to 3, 0.4, and
// the inverse factors bring them back.
INSTANTIATE_TEST_SUITE_P(
    Action, Reversible,
    ::testing::Values(ActionCase{"MoveBy",
                                 [] {
                                     return MoveBy::create(1, {30, -20});
                                 }},
                      ActionCase{"JumpBy",
                                 [] {
                                     return JumpBy::create(1, {40, 10}, 25, 3);
                                 }},
                      ActionCase{"BezierBy",
                                 [] {
                                     return BezierBy::create(1, {{10, 40}, {30, -20}, {50, 5}});
                                 }},
                      ActionCase{"RotateBy", [] { return RotateBy::create(1, 270); }},
                      ActionCase{"ScaleBy", [] { return ScaleBy::create(1, 2, 0.5f); }},
                      ActionCase{"SkewBy", [] { return SkewBy::create(1, 20, -10); }},
                      ActionCase{"TintBy", [] { return TintBy::create(1, 50, -100, 30); }},
                      ActionCase{"Sequence",
                                 [] {
                                     // The hide has to come back as a show, or the node would stay
                                     // invisible. The callback needs a reverse too, since one
                                     // member without a reverse leaves the whole sequence without
                                     // one.
                                     return Sequence::create({Hide::create(), MoveBy::create(0.5f, {5, 5}),
                                                              DelayTime::create(0.2f),
                                                              RotateBy::create(0.3f, -90),
                                                              CallFunc::create([] {})});
                                 }},
                      ActionCase{
                          "Spawn",
                          [] {
                              return Spawn::create({MoveBy::create(1, {10, 0}), ScaleBy::create(0.5f, 2)});
                          }},
                      ActionCase{"Repeat",
                                 [] {
                                     return Repeat::create(JumpBy::create(0.5f, {5, 0}, 10, 1), 3);
                                 }},
                      ActionCase{"Ease",
                                 [] {
                                     return EaseBackOut::create(MoveBy::create(1, {-40, 25}));
                                 }},
                      ActionCase{"ToggleVisibility", [] { return ToggleVisibility::create(); }}),
    [](const auto& info) { return info.param.name; });

class Irreversible : public ReverseCloneTest, public ::testing::WithParamInterface<ActionCase> {};

// An action that ends on a fixed value does not know where the node began, so reverse() gives null
// rather than a guess. Callers have to check for it.
TEST_P(Irreversible, HasNoReverse) {
    EXPECT_EQ(GetParam().make()->reverse(), nullptr);
}

// ScaleByZero is a relative action, yet it belongs here: undoing a factor of 0 would need a
// division by zero.
INSTANTIATE_TEST_SUITE_P(
    Action, Irreversible,
    ::testing::Values(ActionCase{"MoveTo", [] { return MoveTo::create(1, {}); }},
                      ActionCase{"JumpTo", [] { return JumpTo::create(1, {}, 1, 1); }},
                      ActionCase{"BezierTo", [] { return BezierTo::create(1, {}); }},
                      ActionCase{"ScaleTo", [] { return ScaleTo::create(1, 2); }},
                      ActionCase{"ScaleByZero", [] { return ScaleBy::create(1, 0, 1); }},
                      ActionCase{"RotateTo", [] { return RotateTo::create(1, 90); }},
                      ActionCase{"SkewTo", [] { return SkewTo::create(1, 1, 1); }},
                      ActionCase{"FadeTo", [] { return FadeTo::create(1, 9); }},
                      ActionCase{"TintTo", [] { return TintTo::create(1, 1, 2, 3); }},
                      ActionCase{"Place", [] { return Place::create({}); }},
                      ActionCase{"RemoveSelf", [] { return RemoveSelf::create(); }},
                      ActionCase{"SequenceWithATo",
                                 [] {
                                     return Sequence::create({MoveBy::create(1, {}), MoveTo::create(1, {})});
                                 }},
                      ActionCase{"SpawnWithATo", [] { return Spawn::create({MoveTo::create(1, {})}); }},
                      ActionCase{"RepeatOfATo", [] { return Repeat::create(MoveTo::create(1, {}), 2); }},
                      ActionCase{"RepeatForeverOfATo",
                                 [] { return RepeatForever::create(MoveTo::create(1, {})); }},
                      ActionCase{"SpeedOfATo", [] { return Speed::create(MoveTo::create(1, {}), 2); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(ReverseCloneTest, PairedInstantsAndFadesReverseIntoEachOther) {
    EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Show*>(Hide::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<FadeIn*>(FadeOut::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EaseBounceOut*>(EaseBounceIn::create(DelayTime::create(1))->reverse()), nullptr);
    // An in-out curve is its own mirror image in time, so the type stays the same.
    EXPECT_NE(dynamic_cast<EaseInOut*>(EaseInOut::create(DelayTime::create(1), 2)->reverse()), nullptr);
}

TEST_F(ReverseCloneTest, SpawnReverseDelaysShorterMembersToMirrorTheOriginal) {
    Node* node = addNode();
    // Forward, the scale is finished after 0.5 s and the move goes on alone to 1 s. Played
    // backwards, that puts the scale in the second half, so its reverse has to wait 0.5 s first.
    Spawn* spawn = Spawn::create({MoveBy::create(1, {10, 0}), ScaleBy::create(0.5f, 2)});
    Held<Action> back(spawn->reverse());
    runToEnd(node, spawn);
    node->runAction(back.get());
    // 0.25 s in, the move has gone back from 10 to 7.5 while the scale still waits at 2.
    step(15, 1.f / 60);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    EXPECT_NEAR(node->getPositionX(), 7.5f, 1e-4);
    step(45, 1.f / 60);
    EXPECT_FLOAT_EQ(node->getScale(), 1);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-4);
}

class Cloned : public ReverseCloneTest, public ::testing::WithParamInterface<ActionCase> {};

// The clone starts while the original is half-way; shared state would throw the original off.
TEST_P(Cloned, CloneRunsIndependentlyOfTheOriginal) {
    Node* original = addStyledNode();
    Node* copy = addStyledNode();
    Action* action = GetParam().make();
    original->runAction(action);
    // 30 frames are 0.5 s, so the original has progress of its own when the clone is made. The
    // clone must begin at zero, not at that progress.
    step(30, 1.f / 60);
    copy->runAction(action->clone());
    step(30, 1.f / 60);
    // The original has now run 1 s and the clone 0.5 s. The snapshot is needed because the
    // original may keep moving during the next 30 frames, while the clone catches up to 1 s.
    NodeState originalAfterOneSecond = stateOf(original);
    step(30, 1.f / 60);
    expectSameState(stateOf(copy), originalAfterOneSecond);
}

INSTANTIATE_TEST_SUITE_P(
    Action, Cloned,
    ::testing::Values(
        ActionCase{"Sequence",
                   [] {
                       return Sequence::create({MoveBy::create(0.4f, {20, 0}), ScaleTo::create(0.6f, 3)});
                   }},
        ActionCase{"Spawn",
                   [] {
                       return Spawn::create({JumpBy::create(1, {10, 10}, 5, 2), RotateBy::create(0.7f, 90)});
                   }},
        ActionCase{"Repeat",
                   [] {
                       // One round takes 0.5 s, so the clone is made just as the original's first
                       // round ends.
                       return Repeat::create(
                           Sequence::create({MoveBy::create(0.3f, {5, 0}), TintBy::create(0.2f, 10, 10, 10)}),
                           2);
                   }},
        ActionCase{"EaseOverSequence",
                   [] {
                       return EaseInOut::create(
                           Sequence::create({BezierBy::create(0.5f, {{0, 10}, {10, 10}, {10, 0}}),
                                             SkewTo::create(0.5f, 30, 0)}),
                           2);
                   }},
        ActionCase{"RepeatForever", [] { return RepeatForever::create(RotateBy::create(0.3f, 45)); }},
        ActionCase{"Speed",
                   [] {
                       return Speed::create(Sequence::create({MoveBy::create(1, {8, 8})}), 1.5f);
                   }},
        ActionCase{"Blink", [] { return Blink::create(1.2f, 3); }}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace sw::test
