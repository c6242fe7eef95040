/*
 * Runs actions on nodes of a running scene and checks where they leave the node, and in several
 * cases the way there. A test attaches an action with runAction, advances small fixed frames with
 * step, and compares the node's state. End points of moves to an absolute place are compared
 * exactly, while relative motion and positions on the way get a small tolerance.
 */
#include "ActionTestSupport.h"

#include "actions/Actions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sw::test {
namespace {

class Behaviour : public ActionTest {};

class BlinkVisibility : public ActionTest, public ::testing::WithParamInterface<bool> {};

// One blink runs to its end and its twin is stopped part way; both must restore the visibility
// they found, whether the node began shown or hidden.
TEST_P(BlinkVisibility, BlinkGivesBackTheVisibilityItFound) {
    const bool visible = GetParam();
    Node* done = addNode();
    Node* stopped = addNode();
    done->setVisible(visible);
    stopped->setVisible(visible);
    done->runAction(Blink::create(1, 4));
    Action* interrupted = stopped->runAction(Blink::create(1, 4));
    int changes = 0;
    bool last = visible;
    for (int i = 0; i < 60; ++i) {
        step(1, 1.f / 60);
        changes += done->isVisible() != last;
        last = done->isVisible();
        // This is the 21st frame, at 0.35 s, which lies inside the second of four blinks of 0.25
        // s.
        if (i == 20) {
            stopped->stopAction(interrupted);
        }
    }
    EXPECT_GE(changes, 7);
    EXPECT_EQ(done->isVisible(), visible);
    EXPECT_EQ(stopped->isVisible(), visible);
}

INSTANTIATE_TEST_SUITE_P(Action, BlinkVisibility, ::testing::Bool());

TEST_F(Behaviour, JumpByLandsOnTheTargetAfterTheGivenJumps) {
    const Point start(10, 20);
    const Point delta(90, 30);
    Node* node = addNode(start);
    node->runAction(JumpBy::create(1, delta, 25, 3));
    std::vector<float> heights;
    for (int i = 0; i < 600; ++i) {
        step(1, 1.f / 600);
        // Subtracting the straight line from start to end leaves the arc of the jumps alone. Half
        // way, the line is at 20 + 30 * 0.5 = 35.
        float t = float(i + 1) / 600;
        heights.push_back(node->getPositionY() - (start.y + delta.y * t));
    }
    int peaks = 0;
    for (std::size_t i = 1; i + 1 < heights.size(); ++i) {
        // The uneven comparison counts a flat top of two equal samples once: the second of them is
        // not higher than the first.
        peaks += heights[i] > heights[i - 1] && heights[i] >= heights[i + 1];
    }
    EXPECT_EQ(peaks, 3);
    EXPECT_NEAR(*std::max_element(heights.begin(), heights.end()), 25, 0.01);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-4);
}

TEST_F(Behaviour, JumpToEndsExactlyOnThePoint) {
    Node* node = addNode(Point(1.1f, 2.2f));
    node->runAction(JumpTo::create(0.5f, {-30.7f, 4.9f}, 12, 2));
    step(30, 1.f / 60);
    // These coordinates have no exact binary form, so a sum of frame offsets could miss them by a
    // rounding error; the exact comparison does not allow that.
    EXPECT_EQ(node->getPosition(), Point(-30.7f, 4.9f));
}

struct TurnCase {
    float from, to, halfWay;
};

class RotateToTurns : public ActionTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(RotateToTurns, TheShortWayAndEndsOnTheAngle) {
    const TurnCase& c = GetParam();
    Node* node = addNode();
    node->setRotation(c.from);
    node->runAction(RotateTo::create(1, c.to));
    step(30, 1.f / 60);
    // Compared modulo 360, because the angle on the way may be unwrapped: from 350 to 10 the
    // middle can read 360 or 0.
    EXPECT_NEAR(std::remainder(node->getRotation() - c.halfWay, 360.0f), 0, 1e-3);
    step(30, 1.f / 60);
    EXPECT_EQ(node->getRotation(), c.to);
}

// From 90 to -170 the short way is +100, as -170 equals 190, so the middle is 140. From 0 to 810
// two full turns drop out and 90 remains, so the middle is 45, yet the final rotation must read
// 810.
INSTANTIATE_TEST_SUITE_P(Action, RotateToTurns,
                         ::testing::Values(TurnCase{350, 10, 0}, TurnCase{10, 350, 0},
                                           TurnCase{90, -170, 140}, TurnCase{0, 720 + 90, 45},
                                           TurnCase{-45, 45, 0}));

TEST_F(Behaviour, BezierByFollowsTheCurveAndEndsOnItsEnd) {
    Node* node = addNode(Point(100, 100));
    node->runAction(BezierBy::create(1, {{0, 40}, {40, 40}, {40, 0}}));
    step(30, 1.f / 60);
    // At half time a cubic weighs its points 1/8, 3/8, 3/8 and 1/8. The offsets are x = 40 * 3/8 +
    // 40 * 1/8 = 20 and y = 80 * 3/8 = 30, added to the start at 100.
    EXPECT_NEAR(node->getPositionX(), 120, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 130, 1e-3);
    step(30, 1.f / 60);
    EXPECT_NEAR(node->getPositionX(), 140, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 100, 1e-4);
}

TEST_F(Behaviour, ByActionsAddToOtherMotionOfTheTarget) {
    Node* node = addNode(Point(5, 5));
    node->runAction(MoveBy::create(1, {100, 0}));
    node->runAction(JumpBy::create(0.5f, {0, 50}, 20, 2));
    node->runAction(BezierBy::create(1, {{0, 10}, {0, 20}, {0, 30}}));
    step(60, 1.f / 60);
    // The sums are x = 5 + 100 and y = 5 + 50 + 30. An action that wrote positions from its own
    // start alone would wipe out what the others added.
    EXPECT_NEAR(node->getPositionX(), 105, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 85, 1e-3);
}

TEST_F(Behaviour, FadesAndTintsReachTheirValuesWithinRange) {
    Node* faded = addNode();
    Node* tinted = addNode();
    faded->setOpacity(0);
    tinted->setColor(Color3B(200, 100, 250));
    faded->runAction(Sequence::create({FadeIn::create(0.5f), FadeTo::create(0.5f, 128)}));
    tinted->runAction(
        Sequence::create({TintBy::create(0.5f, 100, -300, -50), TintTo::create(0.5f, 10, 20, 30)}));
    step(15, 1.f / 60);
    EXPECT_NEAR(faded->getOpacity(), 128, 1);
    // Half of the tint gives 200 + 50, 100 - 150 and 250 - 25; the middle one is held at 0.
    EXPECT_EQ(tinted->getColor(), Color3B(250, 0, 225));
    step(15, 1.f / 60);
    EXPECT_EQ(faded->getOpacity(), 255);
    // The whole change would give 300 and -200 in the first two channels, which are held at 255
    // and 0.
    EXPECT_EQ(tinted->getColor(), Color3B(255, 0, 200));
    step(30, 1.f / 60);
    EXPECT_EQ(faded->getOpacity(), 128);
    EXPECT_EQ(tinted->getColor(), Color3B(10, 20, 30));
    faded->runAction(FadeOut::create(0.2f));
    step(12, 1.f / 60);
    EXPECT_EQ(faded->getOpacity(), 0);
}

TEST_F(Behaviour, InstantsApplyOnTheFirstStep) {
    Node* node = addNode();
    Node* sender = nullptr;
    node->runAction(Sequence::create(
        {Hide::create(), Place::create({7, 8}), CallFuncN::create([&](Node* n) { sender = n; })}));
    step();
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Point(7, 8));
    EXPECT_EQ(sender, node);
    // The node is hidden at this point and the two toggles cancel out, so skipping any one of the
    // three members would leave it hidden.
    node->runAction(
        Sequence::create({Show::create(), ToggleVisibility::create(), ToggleVisibility::create()}));
    step();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(Behaviour, ScaleSkewAndRotateEndOnTheirValues) {
    Node* node = addNode();
    node->setScale(0.3f, 0.7f);
    node->runAction(
        Spawn::create({ScaleTo::create(1, 1.7f, -0.9f), SkewTo::create(1, 12.3f, -4.1f),
                       Sequence::create({RotateBy::create(0.5f, 30), RotateBy::create(0.5f, 15)})}));
    step(60, 1.f / 60);
    EXPECT_EQ(node->getScaleX(), 1.7f);
    EXPECT_EQ(node->getScaleY(), -0.9f);
    EXPECT_EQ(node->getSkewX(), 12.3f);
    EXPECT_EQ(node->getSkewY(), -4.1f);
    EXPECT_NEAR(node->getRotation(), 45, 1e-4);
}

} // namespace
} // namespace sw::test
