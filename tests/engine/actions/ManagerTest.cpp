/*
 * Checks how the action manager keeps targets alive, orders its steps, and copes with actions that
 * change its lists while it is stepping or removing. Tests start actions through nodes and advance
 * frames with step(), while callbacks and stop hooks make changes from inside the manager's own
 * work. The results are read from flags, counters and recorded updates, and ProbeNode shows when a
 * target is destroyed.
 */
#include "ActionTestSupport.h"

#include "actions/Actions.h"
#include "core/ActionManager.h"
#include "core/Director.h"

#include <gtest/gtest.h>

#include <string>

namespace sw::test {
namespace {

// Runs a function when stopped.
class StopHook : public ActionInterval {
public:
    static StopHook* create(std::function<void()> onStop) {
        auto* hook = new StopHook(std::move(onStop));
        hook->autorelease();
        return hook;
    }
    StopHook* clone() const override { return create(_onStop); }
    void stop() override {
        // The base stop is complete before the hook runs, so a hook that stops or starts other
        // actions does not interrupt it.
        ActionInterval::stop();
        _onStop();
    }

private:
    explicit StopHook(std::function<void()> onStop) : ActionInterval(1), _onStop(std::move(onStop)) {}
    std::function<void()> _onStop;
};

class Manager : public ActionTest {
protected:
    ActionManager* manager() const { return director()->getActionManager(); }
};

TEST_F(Manager, TargetIsRetainedWhileItHasActions) {
    bool finished = false;
    bool stopped = false;
    Node* kept = ProbeNode::create(&finished);
    Node* dropped = ProbeNode::create(&stopped);
    for (Node* node : {kept, dropped}) {
        runningScene()->addChild(node);
        node->runAction(DelayTime::create(0.1f));
        // Without cleanup the actions stay with the manager. Once the autorelease pool is drained,
        // the manager's reference is what keeps the node alive.
        node->removeFromParent(false);
    }
    step(3, 1.f / 60);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(stopped);
    dropped->stopAllActions();
    // The node is destroyed inside stopAllActions itself, not at the end of the frame, so dropped
    // must not be used after that call.
    EXPECT_TRUE(stopped);
    // Leaving the scene paused the delay, so it has to be resumed by hand. Seven frames are about
    // 0.117 s, which is past its 0.1 s.
    kept->resume();
    step(7, 1.f / 60);
    EXPECT_TRUE(finished);
}

TEST_F(Manager, DoneActionsAreStoppedOnceAndRemoved) {
    Node* node = addNode();
    std::vector<float> updates;
    int stops = 0;
    // The third frame reaches 0.05 s, so the last update and the stop fall in that frame. The
    // three frames after it must add neither.
    node->runAction(Recorder::create(0.05f, &updates, &stops));
    step(3, 1.f / 60);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    step(3, 1.f / 60);
    EXPECT_EQ(updates.size(), 3u);
    EXPECT_EQ(stops, 1);
}

TEST_F(Manager, StopActionWithTagStopsOneActionPerCall) {
    Node* node = addNode();
    Action* blink = Blink::create(1, 2);
    blink->setTag(7);
    for (int i = 0; i < 3; ++i) {
        // The tag is set again on each clone, so the test does not depend on clone() copying it.
        node->runAction(blink->clone())->setTag(7);
    }
    Action* other = node->runAction(DelayTime::create(1));
    other->setTag(8);
    Action* first = node->getActionByTag(7);
    node->stopActionWithTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    EXPECT_NE(node->getActionByTag(7), first);
    node->stopActionWithTag(7);
    node->stopActionWithTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getActionByTag(8), other);
    // No action carries the tag by now, and the call must leave the one with tag 8 running.
    node->stopActionWithTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(Manager, StepsTargetsInOrderOfTheirFirstActionThenActionsInOrderAdded) {
    Node* a = addNode();
    Node* b = addNode();
    std::string order;
    auto note = [&](char c) { return CallFunc::create([&order, c] { order += c; }); };
    b->runAction(note('1'));
    a->runAction(note('2'));
    b->runAction(note('3'));
    a->runAction(note('4'));
    step();
    // b received its first action before a did, so both of b's actions, 1 and 3, run before a's 2
    // and 4.
    EXPECT_EQ(order, "1324");
}

TEST_F(Manager, ActionsOfANodeOutsideTheRunningSceneWaitUntilItEnters) {
    Node* node = Node::create();
    node->runAction(MoveBy::create(1, {60, 0}));
    step(30, 1.f / 60);
    EXPECT_EQ(node->getPositionX(), 0);
    runningScene()->addChild(node);
    // The half second spent outside the scene is not caught up: 30 more frames bring the node to
    // 30, half of its way.
    step(30, 1.f / 60);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4);
}

TEST_F(Manager, PausedTargetHoldsItsActionsUntilResumed) {
    Node* node = addNode();
    Node* other = addNode();
    node->runAction(MoveBy::create(1, {60, 0}));
    other->runAction(MoveBy::create(1, {60, 0}));
    step(10, 1.f / 60);
    node->pause();
    EXPECT_TRUE(manager()->isTargetPaused(node));
    step(20, 1.f / 60);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    EXPECT_NEAR(other->getPositionX(), 30, 1e-4);
    node->resume();
    // Ten frames ran before the pause, so these fifty complete the sixty of the move; the twenty
    // paused ones do not count.
    step(50, 1.f / 60);
    EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(Manager, RunningAnActionThatIsAlreadyRunningIsAProgrammingError) {
    Node* node = addNode();
    Action* action = node->runAction(DelayTime::create(1));
    // The death test runs the call in a child process, so this process carries on. The pattern
    // must match the text of the failed assertion, so rewording that condition breaks the test.
    EXPECT_DEATH(addNode()->runAction(action), "getTarget\\(\\) == nullptr");
}

// Removing the target with cleanup stops the whole sequence: the call after RemoveSelf does
// not run, and the node dies at the end of the frame.
TEST_F(Manager, RemoveSelfInsideASequenceStopsItAndFreesTheTarget) {
    bool deleted = false;
    bool calledAfter = false;
    int stops = 0;
    std::vector<float> updates;
    Node* node = ProbeNode::create(&deleted);
    runningScene()->addChild(node);
    node->runAction(Sequence::create(
        {DelayTime::create(0.05f), RemoveSelf::create(), CallFunc::create([&] { calledAfter = true; })}));
    node->runAction(Recorder::create(1, &updates, &stops));
    step(3, 1.f / 60);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(calledAfter);
    EXPECT_EQ(stops, 1);
    // The delay ends on the third frame and the removal follows at once. The recorder was added
    // later and so comes after it in the frame; it is stopped before its third update.
    EXPECT_EQ(updates.size(), 2u);
    EXPECT_EQ(runningScene()->getChildrenCount(), 0u);
}

TEST_F(Manager, RemoveSelfInsideRepeatForeverIsSafe) {
    bool deleted = false;
    Node* node = ProbeNode::create(&deleted);
    runningScene()->addChild(node);
    node->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.02f), RemoveSelf::create()})));
    // The delay of 0.02 s ends on the second frame, so the target is removed while the repeat is
    // still stepping its sequence.
    step(2, 1.f / 60);
    EXPECT_TRUE(deleted);
}

TEST_F(Manager, StoppingTheActionsOfTheSameTargetDuringAStep) {
    Node* node = addNode();
    Action* later = nullptr;
    bool calledAfter = false;
    // The lambda captures later by reference; the variable gets its value on the next line, before
    // a frame has run the callback.
    node->runAction(CallFunc::create([&] { node->stopAction(later); }));
    later = node->runAction(MoveBy::create(1, {60, 0}));
    node->runAction(Sequence::create({CallFuncN::create([](Node* n) { n->stopAllActions(); }),
                                      CallFunc::create([&] { calledAfter = true; })}));
    // The extra reference lets the test look at the action after the manager has let go of it.
    Held<Action> last(node->runAction(MoveBy::create(1, {0, 60})));
    step(2, 1.f / 60);
    EXPECT_EQ(node->getPosition(), Point());
    EXPECT_FALSE(calledAfter);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(last->getTarget(), nullptr);
}

TEST_F(Manager, ActionsAddedDuringAStepAreFirstSteppedByTheNextUpdate) {
    Node* node = addNode();
    Node* other = addNode();
    Node* fresh = Node::create();
    // The callback adds actions in three situations: to the node being stepped, to a target whose
    // turn is still to come, and to a node the manager does not know yet.
    node->runAction(CallFuncN::create([&](Node* n) {
        n->runAction(MoveBy::create(1, {60, 0}));
        other->runAction(MoveBy::create(1, {60, 0}));
        runningScene()->addChild(fresh);
        fresh->runAction(MoveBy::create(1, {60, 0}));
    }));
    // This makes other a target placed after node, so its turn is still ahead when the callback
    // adds to it.
    other->runAction(DelayTime::create(1));
    step();
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(other->getPositionX(), 0);
    EXPECT_EQ(fresh->getPositionX(), 0);
    step();
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
    EXPECT_NEAR(other->getPositionX(), 1, 1e-4);
    EXPECT_NEAR(fresh->getPositionX(), 1, 1e-4);
}

TEST_F(Manager, RemovingAnotherTargetDuringAStepSkipsItsActions) {
    bool earlierDeleted = false;
    bool laterDeleted = false;
    Node* earlier = ProbeNode::create(&earlierDeleted);
    Node* node = addNode();
    Node* later = ProbeNode::create(&laterDeleted);
    runningScene()->addChild(earlier);
    runningScene()->addChild(later);
    // The order of these runAction calls sets the step order: earlier, node, later. The callback
    // thus removes one target already stepped in this frame and one still waiting.
    earlier->runAction(MoveBy::create(1, {60, 0}));
    node->runAction(CallFunc::create([&] {
        earlier->removeFromParent();
        later->removeFromParent();
    }));
    std::vector<float> laterUpdates;
    later->runAction(Recorder::create(1, &laterUpdates));
    step();
    EXPECT_TRUE(laterUpdates.empty());
    EXPECT_TRUE(earlierDeleted);
    EXPECT_TRUE(laterDeleted);
}

TEST_F(Manager, PausingTheTargetDuringAStepHoldsItsRemainingActions) {
    Node* node = addNode();
    node->runAction(CallFuncN::create([](Node* n) { n->pause(); }));
    node->runAction(MoveBy::create(1, {60, 0}));
    step(5, 1.f / 60);
    EXPECT_EQ(node->getPositionX(), 0);
    node->resume();
    step();
    // One frame moves the node by 60 / 60 = 1, so the five frames spent paused are not made up
    // for.
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
}

TEST_F(Manager, StopThatStopsOrRunsActionsDuringARemovalIsSafe) {
    bool deleted = false;
    Node* node = ProbeNode::create(&deleted);
    Node* other = addNode();
    runningScene()->addChild(node);
    Action* later = nullptr;
    // This hook runs inside stopAllActions below, and changes the list being emptied as well as
    // that of another target.
    node->runAction(StopHook::create([&] {
        node->stopAction(later);
        other->stopAllActions();
        node->runAction(DelayTime::create(1));
    }));
    later = node->runAction(DelayTime::create(1));
    other->runAction(DelayTime::create(1));
    node->stopAllActions();
    // The one action left is the delay the hook started: a removal does not take actions added
    // while it is under way. Removing the node with cleanup then stops that one too.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    step();
    EXPECT_TRUE(deleted);
}

TEST_F(Manager, ResetReleasesEveryActionAndTarget) {
    // The baseline must be taken before the first node is made, since the final count is compared
    // with it exactly.
    long before = liveRefCount();
    Node* node = addNode();
    node->runAction(RepeatForever::create(Sequence::create({MoveBy::create(1, {}), DelayTime::create(1)})));
    node->removeFromParent();
    // This node stays outside the scene, so its action waits, and the manager holds both until
    // removeAllActions.
    node = Node::create();
    node->runAction(EaseInOut::create(MoveTo::create(1, {}), 2));
    step();
    manager()->removeAllActions();
    // Another frame drains the autorelease pool, so that objects waiting there are not counted as
    // leaks.
    step();
    EXPECT_EQ(liveRefCount(), before);
}

} // namespace
} // namespace sw::test
