/*
 * Checks which clip rectangle is in force when the children of a clipping node are drawn. Each
 * test builds a small tree, renders it into the null backend and reads the clip recorded with each
 * draw call. Draw calls are told apart by their order, so the dots must not batch together and the
 * tests assert the number of calls first.
 */
#include "DrawFixture.h"

#include "nodes/ClippingRectNode.h"
#include "nodes/Sprite.h"

#include <optional>

namespace sw::test {
namespace {

class ClippingRectNodeTest : public DrawTest {
protected:
    // Each dot has a texture of its own, so no two batch into one draw call.
    Sprite* dot(const std::string& name) {
        Sprite* sprite = Sprite::createWithTexture(solidTexture(2, 2));
        sprite->setName(name);
        return sprite;
    }
    // The index is not checked here, so callers first assert how many calls the frame has. An
    // empty result means the call was drawn unclipped.
    std::optional<Rect> clipOf(int call) const { return drawCalls()[std::size_t(call)].clip; }
};

TEST_F(ClippingRectNodeTest, NestedClipsIntersectAndRestoreOnEnd) {
    Node* root = Node::create();
    ClippingRectNode* outer = ClippingRectNode::create(Rect(0, 0, 100, 100));
    outer->setPosition(10, 10);
    ClippingRectNode* inner = ClippingRectNode::create(Rect(0, 0, 100, 20));
    inner->setPosition(50, 50); // world box (60, 60, 100, 20), cut by the outer to (60, 60, 50, 20)
    root->addChild(outer);
    outer->addChild(inner);
    inner->addChild(dot("inside both"));
    outer->addChild(dot("inside outer"));
    root->addChild(dot("outside"));

    render(root);
    // The dots are drawn in the order inner, outer, root. Call 1 therefore comes after the inner
    // clip has ended, and call 2 after both have.
    ASSERT_EQ(drawCalls().size(), 3u);
    EXPECT_EQ(clipOf(0), Rect(60, 60, 50, 20));
    EXPECT_EQ(clipOf(1), Rect(10, 10, 100, 100)) << "the inner end restores the outer clip";
    EXPECT_EQ(clipOf(2), std::nullopt) << "the outer end turns clipping off";
    EXPECT_EQ(_backend.currentClip(), std::nullopt);
}

TEST_F(ClippingRectNodeTest, ClipBoxIsTheWorldBoundsOfTheRegion) {
    ClippingRectNode* clip = ClippingRectNode::create();
    clip->setContentSize(Size(40, 20));
    EXPECT_EQ(clip->getClippingRegion(), Rect(0, 0, 40, 20)) << "the content rectangle until set";
    clip->setPosition(100, 100);
    // Rotation is clockwise: the 80 long side turns from +x to −y and the 40 side from +y to +x,
    // both starting at (100, 100).
    clip->setRotation(90);
    clip->setScale(2);
    clip->addChild(dot("child"));
    render(clip);
    ASSERT_EQ(drawCalls().size(), 1u);
    // 80 × 40 turned upright around the lower-left corner: x 100..140, y 20..100.
    EXPECT_EQ(clipOf(0), Rect(100, 20, 40, 80));
    EXPECT_EQ(scissorBoxInWorld(*clip, Rect(0, 0, 40, 20)), Rect(100, 20, 40, 80));
}

TEST_F(ClippingRectNodeTest, CommandsAreQueuedAtTheNodesGlobalZ) {
    Node* root = Node::create();
    ClippingRectNode* clip = ClippingRectNode::create(Rect(0, 0, 10, 10));
    // The clip has to begin and end at the same global z as the clipped dot. At z 0 it would be
    // over before the dot is drawn at 5.
    clip->setGlobalZOrder(5);
    Sprite* clipped = dot("clipped");
    clipped->setGlobalZOrder(5);
    clip->addChild(clipped);
    root->addChild(clip);
    root->addChild(dot("later but lower")); // global z 0: drawn before the clip begins

    render(root);
    ASSERT_EQ(drawCalls().size(), 2u);
    EXPECT_EQ(clipOf(0), std::nullopt);
    EXPECT_EQ(clipOf(1), Rect(0, 0, 10, 10));
}

TEST_F(ClippingRectNodeTest, DisabledClippingDrawsChildrenUnclipped) {
    ClippingRectNode* clip = ClippingRectNode::create(Rect(0, 0, 10, 10));
    clip->setClippingEnabled(false);
    clip->addChild(dot("child"));
    render(clip);
    ASSERT_EQ(drawCalls().size(), 1u);
    EXPECT_EQ(clipOf(0), std::nullopt);
    // A disabled node sends the backend no clip command whatsoever, rather than one that happens
    // to cover everything.
    EXPECT_EQ(_backend.clipChanges(), 0);
}

} // namespace
} // namespace sw::test
