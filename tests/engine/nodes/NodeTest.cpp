/*
 * Checks the behaviour nodes share: child order, transforms, cascading colour and opacity,
 * entering and leaving a scene, and reference counts. It uses a plain GoogleTest fixture with no
 * engine, so scenes are entered and exited by hand. Nodes come from create with a reference held
 * by the autorelease pool, which keeps them valid through a test even after removal from their
 * parent. Draining the pool afterwards frees those that nothing else retains.
 */
#include "nodes/Node.h"
#include "base/AutoreleasePool.h"
#include "nodes/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace sw {
namespace {

// Rotations go through sines and cosines in floating point, so positions are compared with a
// tolerance instead of exactly.
void expectNear(const Point& a, const Point& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

class NodeTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::instance().drain(); }
};

TEST_F(NodeTest, ChildrenSortByZThenArrival) {
    Node* parent = Node::create();
    std::vector<Node*> made;
    // Each z occurs twice, so arrival decides within a pair: tags 1 and 4 at −1, then 2 and 5 at
    // 0, then 0 and 3 at 2.
    const int zs[] = {2, -1, 0, 2, -1, 0};
    for (int i = 0; i < 6; ++i) {
        Node* child = Node::create();
        child->setTag(i);
        parent->addChild(child, zs[i]);
    }
    std::vector<int> order;
    for (Node* child : parent->getChildren()) {
        order.push_back(child->getTag());
    }
    EXPECT_EQ(order, (std::vector<int>{1, 4, 2, 5, 0, 3}));

    // Changing a z moves the child, keeping its arrival rank among equals.
    parent->getChildByTag(0)->setLocalZOrder(-1);
    order.clear();
    for (Node* child : parent->getChildren()) {
        order.push_back(child->getTag());
    }
    // Tag 0 arrived first of all, so it goes ahead of 1 and 4 at z −1 rather than to the end of
    // that group.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 4, 2, 5, 3}));
}

TEST_F(NodeTest, AddChildFormsSetZTagAndName) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->setLocalZOrder(7);
    // The form without a z uses the one the node already has, here 7, and does not reset it to 0.
    parent->addChild(a);
    parent->addChild(b, 3, 42);
    parent->addChild(c, -2, std::string("cee"));
    EXPECT_EQ(a->getLocalZOrder(), 7);
    EXPECT_EQ(parent->getChildByTag(42), b);
    EXPECT_EQ(parent->getChildByName("cee"), c);
    EXPECT_EQ(c->getLocalZOrder(), -2);
    EXPECT_EQ(a->getParent(), parent);
    parent->removeChildByTag(42);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    // The pool still holds b, so it can be read after its parent has released it.
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(NodeTest, TransformPlacesAnchorAtPosition) {
    struct Case {
        Point anchor;
        bool ignoreAnchor;
        Point scale;
        float rotation;
        Point local;
        Point expectedInParent;
    };
    // A local point is taken relative to the anchor, scaled, rotated and then moved to the
    // position. In the scaled case (100, 50) − (50, 25) = (50, 25), times (2, 3) is (100, 75),
    // plus (100, 100) is (200, 175).
    const Case cases[] = {
        {{0.5f, 0.5f}, false, {1, 1}, 0, {50, 25}, {100, 100}},  // centre at the position
        {{0, 0}, false, {1, 1}, 0, {0, 0}, {100, 100}},          // lower-left at the position
        {{0.5f, 0.5f}, true, {1, 1}, 0, {0, 0}, {100, 100}},     // anchor ignored
        {{0.5f, 0.5f}, false, {2, 3}, 0, {100, 50}, {200, 175}}, // scale about the anchor
        {{0.5f, 0.5f}, false, {-1, 1}, 0, {100, 25}, {50, 100}}, // negative scale mirrors
        {{0, 0}, false, {1, 1}, 90, {10, 0}, {100, 90}},         // clockwise: +x turns to −y
        {{0, 0}, false, {1, 1}, -90, {10, 0}, {100, 110}},
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        node->setContentSize(Size(100, 50));
        node->setAnchorPoint(c.anchor);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        node->setScale(c.scale.x, c.scale.y);
        node->setRotation(c.rotation);
        node->setPosition(100, 100);
        expectNear(node->getNodeToParentTransform().apply(c.local), c.expectedInParent);
    }
}

TEST_F(NodeTest, WorldConversionsRoundTripThroughAncestors) {
    Node* root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    mid->setPosition(300, 200);
    mid->setScale(2);
    mid->setRotation(30);
    leaf->setPosition(10, 20);
    leaf->setContentSize(Size(40, 40));
    leaf->setAnchorPoint(Point(0.5f, 0.5f));

    // The middle node is moved, scaled and rotated, so the round trip works only if the inverse
    // undoes these steps in the right order.
    Point world = leaf->convertToWorldSpace(Point(5, 7));
    expectNear(leaf->convertToNodeSpace(world), Point(5, 7));
    // The anchor of the leaf sits at its position in mid's space.
    expectNear(leaf->convertToWorldSpaceAR(Point(0, 0)), mid->convertToWorldSpace(Point(10, 20)));
    // The AR conversions measure from the anchor point instead of the lower-left corner.
    expectNear(leaf->convertToNodeSpaceAR(mid->convertToWorldSpace(Point(10, 20))), Point(0, 0));
}

TEST_F(NodeTest, BoundingBoxIsAxisAlignedInParentSpace) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 100));
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setPosition(0, 0);
    node->setRotation(45);
    Rect box = node->getBoundingBox();
    // Turned by 45 degrees, the square reaches half its diagonal from the centre: 50 × √2, about
    // 70.7.
    float half = 50 * std::sqrt(2.0f);
    EXPECT_NEAR(box.getMinX(), -half, 1e-3f);
    EXPECT_NEAR(box.getMaxY(), half, 1e-3f);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    // Cascading is off at first, so the child shows its own 128 and the parent's value has no
    // effect.
    parent->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);

    parent->setCascadeOpacityEnabled(true);
    // Opacities multiply as fractions of 255: 128 × 128 / 255 is about 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255); // child does not cascade
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    // Colours multiply channel by channel: red 128 × 255 / 255 = 128, green 255 × 0 = 0, blue 255
    // × 128 / 255 = 128.
    child->setColor(Color3B(128, 255, 255));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 128));
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B::WHITE);

    // A child added to a cascading parent takes the parent's displayed values at once.
    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    EXPECT_EQ(late->getDisplayedColor(), Color3B(255, 0, 128));

    // Switching the cascade off takes effect at once, and the child is back to its own opacity
    // without setting it again.
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, EnterAndExitRecurseAndCallTheExitCallbackOnce) {
    Scene* scene = Scene::create();
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    scene->addChild(a);
    scene->onEnter();
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    EXPECT_EQ(b->getScene(), scene);

    int exits = 0;
    b->setOnExitCallback([&] {
        ++exits;
        // Detaching itself from its own exit callback must not exit it again.
        b->removeFromParent();
    });
    // Exiting a passes on to b, whose callback detaches b while a's children are still being
    // walked. Both removals are therefore complete when this call returns.
    a->removeFromParent(false);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(b->isRunning());
    EXPECT_EQ(a->getChildrenCount(), 0u);
    scene->onExit();
}

TEST_F(NodeTest, ChildAddedToRunningParentEnters) {
    Scene* scene = Scene::create();
    scene->onEnter();
    Node* child = Node::create();
    int enters = 0;
    // The callback has to be set before the child is added, since entering happens inside addChild
    // when the parent is running.
    child->setOnEnterCallback([&] { ++enters; });
    scene->addChild(child);
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(enters, 1);
    scene->removeAllChildren();
    EXPECT_FALSE(child->isRunning());
    scene->onExit();
}

TEST_F(NodeTest, ParentKeepsChildAliveAndReleasesItOnRemoval) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    // The drain drops the pool's reference to both nodes. The parent needs this retain to survive
    // it; the child lives on through the one reference its parent holds.
    parent->retain();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(child->getReferenceCount(), 1u);
    // This raises the child's count to 2, and removal takes it back to 1, now the test's own. The
    // two releases at the end then free both nodes.
    child->retain();
    parent->removeChild(child);
    EXPECT_EQ(child->getReferenceCount(), 1u);
    child->release();
    parent->release();
}

} // namespace
} // namespace sw
