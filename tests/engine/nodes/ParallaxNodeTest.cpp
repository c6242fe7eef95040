/*
 * Checks that children added with a ratio and an offset sit at the node's position times the ratio
 * plus the offset, and that removed or ordinary children are left alone.
 */
#include "DrawFixture.h"

#include "nodes/ParallaxNode.h"

namespace sw::test {
namespace {

using ParallaxNodeTest = DrawTest;

struct ParallaxCase {
    Point ratio;
    Point offset;
    Point nodePosition;
    Point worldPosition; // of the child, in the parallax node's parent
};

TEST_F(ParallaxNodeTest, ChildrenSitAtPositionTimesRatioPlusOffset) {
    const ParallaxCase cases[] = {
        {{1, 1}, {0, 0}, {100, 40}, {100, 40}},   // moves with the node
        {{0, 0}, {10, 20}, {100, 40}, {10, 20}},  // stays put
        {{0.5f, 1}, {0, 0}, {100, 40}, {50, 40}}, // half as fast horizontally
        {{2, 0}, {5, 5}, {-30, 60}, {-55, 5}},
    };
    for (const ParallaxCase& c : cases) {
        ParallaxNode* parallax = ParallaxNode::create();
        Node* child = Node::create();
        parallax->addChild(child, 3, c.ratio, c.offset);
        EXPECT_EQ(child->getLocalZOrder(), 3);
        parallax->setPosition(c.nodePosition);
        // The parallax node has no parent, so world space is its parent's space. In the last case
        // x is −30 × 2 + 5 = −55; the child's own x must be −25 to make up for the node's −30.
        const Point world = parallax->convertToWorldSpace(child->getPosition());
        EXPECT_NEAR(world.x, c.worldPosition.x, 1e-4);
        EXPECT_NEAR(world.y, c.worldPosition.y, 1e-4);
    }
}

TEST_F(ParallaxNodeTest, RemovedChildrenNoLongerFollow) {
    ParallaxNode* parallax = ParallaxNode::create();
    Node* child = Node::create();
    Node* plain = Node::create();
    plain->setPosition(7, 7);
    parallax->addChild(child, 0, Point(0, 0), Point());
    parallax->addChild(plain);
    child->retain();
    child->removeFromParent();
    parallax->setPosition(100, 0);
    // A child with ratio 0 that was still followed would have been moved to x = −100 to cancel the
    // node's move.
    EXPECT_EQ(child->getPosition(), Point(0, 0));
    EXPECT_EQ(plain->getPosition(), Point(7, 7)) << "an ordinary child is left alone";
    child->release();
}

} // namespace
} // namespace sw::test
