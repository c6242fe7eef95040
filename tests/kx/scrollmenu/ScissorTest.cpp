/*
 * Checks a layer that clips part of its children to a rectangle. Children added in the usual way
 * go into an inner container, which is what gets clipped, while those added with
 * addChildNotScissor hang directly on the node. The tests follow both kinds through lookup,
 * entering and leaving, colour and opacity, drawing and touch order, and check the rectangle as a
 * touch filter. The fixture builds one node with a child of each kind; tests that need a running
 * scene add it there themselves.
 */
#include "Scissor.h"

#include "actions/MotionActions.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "kx/menuitem/MenuFixture.h"
#include "nodes/Layer.h"
#include "render/Renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace sw::test {
namespace {

class ClippedLayer : public Scissor<Layer> {
public:
    static IntrusivePtr<ClippedLayer> create() { return makeAndInit<ClippedLayer>(); }
};

class ScissorTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        _node = ClippedLayer::create();
        _clipped = Node::create();
        _unclipped = Node::create();
        _node->addChild(_clipped, 2, "clipped");
        _node->addChildNotScissor(_unclipped, 1, "unclipped");
    }

    void TearDown() override {
        // The two raw child pointers rely on the node's ownership and must not be used once it is
        // released.
        _node = nullptr;
        MenuTest::TearDown();
    }

    IntrusivePtr<ClippedLayer> _node;
    Node* _clipped = nullptr;
    Node* _unclipped = nullptr;
};

TEST_F(ScissorTest, ChildrenGoIntoTheContainerUnlessAddedOutsideTheClip) {
    EXPECT_EQ(_clipped->getParent(), _node->getContainer());
    EXPECT_EQ(_clipped->getLocalZOrder(), 2);
    EXPECT_EQ(_unclipped->getParent(), _node.ptr());
    EXPECT_EQ(_unclipped->getName(), "unclipped");
    EXPECT_EQ(_node->getContainer()->getParent(), _node.ptr());
    // The child list and the lookups speak for the container alone: the unclipped child and the
    // container itself are not counted.
    EXPECT_EQ(_node->getChildrenCount(), 1u);
    EXPECT_EQ(_node->getChildren(), std::vector<Node*>{_clipped});
    EXPECT_EQ(_node->getChildByName("unclipped"), nullptr);

    _node->removeChild(_clipped);
    EXPECT_EQ(_node->getChildrenCount(), 0u);
    _node->addChild(Node::create(), 0, 7);
    EXPECT_NE(_node->getChildByTag(7), nullptr);
}

TEST_F(ScissorTest, TouchAreaIsStrictlyInsideTheFrameOfAVisibleNode) {
    _node->setScissorRect(Point(10, 20), Size(100, 50));
    EXPECT_EQ(_node->getContainer()->getContentSize(), Size(100, 50));
    // The frame spans x from 10 to 110 and y from 20 to 70, and points on its border count as
    // outside: 109 is in, 110 is out.
    const std::pair<Point, bool> cases[] = {
        {{11, 21}, true}, {{109, 69}, true}, {{10, 40}, false}, {{110, 40}, false}, {{50, 70}, false},
    };
    for (const auto& [point, inside] : cases) {
        EXPECT_EQ(_node->checkTouchInScissorArea(point), inside) << point.x << "," << point.y;
    }
    runningScene()->addChild(_node);
    // The node itself stays visible; hiding an ancestor is enough to close the area.
    runningScene()->setVisible(false);
    EXPECT_FALSE(_node->checkTouchInScissorArea(Point(50, 40)));
    runningScene()->setVisible(true);
}

TEST_F(ScissorTest, NegativeFrameIsAProgrammingError) {
    EXPECT_DEATH(_node->setScissorRect(Point(), Size(-1, 5)), "_frame.size.width >= 0");
    EXPECT_DEATH(_node->setScissorRect(Point(), Size(5, -1)), "_frame.size.height >= 0");
}

TEST_F(ScissorTest, EnteringLeavingAndCleanupReachTheClippedChildren) {
    runningScene()->addChild(_node);
    EXPECT_TRUE(_clipped->isRunning());
    EXPECT_TRUE(_unclipped->isRunning());
    _clipped->runAction(MoveBy::create(1, Point(10, 0)));
    // _node still owns both children after it leaves the scene, so their state can be read below.
    _node->removeFromParent(true);
    EXPECT_FALSE(_clipped->isRunning());
    EXPECT_FALSE(_unclipped->isRunning());
    EXPECT_EQ(_clipped->getNumberOfRunningActions(), 0u);
}

TEST_F(ScissorTest, OpacityAndColourCascadeToBothKindsOfChildren) {
    _node->setOpacity(102);
    _node->setColor(Color3B(255, 0, 128));
    for (Node* child : {_clipped, _unclipped}) {
        EXPECT_EQ(child->getDisplayedOpacity(), 102);
        EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
    }
    IntrusivePtr<Node> parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->addChild(_node);
    parent->setOpacity(128);
    // Integer arithmetic: 13056 / 255 gives 51.
    EXPECT_EQ(_clipped->getDisplayedOpacity(), 102 * 128 / 255);
    _node->setCascadeOpacityEnabled(false);
    // Without the cascade the children ignore both the node's own 102 and the 128 from above.
    EXPECT_EQ(_clipped->getDisplayedOpacity(), 255);
    EXPECT_EQ(_unclipped->getDisplayedOpacity(), 255);
}

TEST_F(ScissorTest, ClippingQueuesABeginAndAnEndAroundTheClippedChildren) {
    Renderer renderer;
    _node->visit(renderer, AffineTransform::IDENTITY, 0);
    const std::size_t unclipped = renderer.queuedCommandCount();
    renderer.clear();
    _node->setScissorEnabled(true);
    _node->visit(renderer, AffineTransform::IDENTITY, 0);
    EXPECT_EQ(renderer.queuedCommandCount(), unclipped + 2);
    renderer.clear();
}

TEST_F(ScissorTest, ClippingARotatedNodeIsAProgrammingError) {
    IntrusivePtr<Node> parent = Node::create();
    parent->addChild(_node);
    // The rotation sits on the parent, so the check has to take ancestors into account.
    parent->setRotation(10);
    _node->setScissorEnabled(true);
    Renderer renderer;
    EXPECT_DEATH(_node->visit(renderer, AffineTransform::IDENTITY, 0), "check_null_rotate\\(\\)");
    _node->setScissorEnabled(false);
    _node->visit(renderer, AffineTransform::IDENTITY, 0);
    renderer.clear();
}

TEST_F(ScissorTest, TouchesReachEveryDrawnNodeTopmostFirst) {
    Node* below = Node::create();
    _node->addChildNotScissor(below, -1);
    runningScene()->addChild(_node);
    std::vector<std::string> order;
    EventDispatcher* dispatcher = director()->getEventDispatcher();
    // The clipped container is drawn last, on top of the node and its unclipped children.
    const std::pair<Node*, const char*> listening[] = {
        {below, "below"}, {_node.ptr(), "node"}, {_unclipped, "unclipped"}, {_clipped, "clipped"}};
    for (const auto& [node, name] : listening) {
        auto* listener = TouchListener::create();
        // A structured binding cannot be captured directly in C++17, hence the copy; returning
        // false leaves the touch for the next listener.
        listener->onTouchBegan = [&order, name = name](Touch*) {
            order.push_back(name);
            return false;
        };
        // Registration runs from bottom to top, so the expected order cannot come from serving the
        // first registered listener first.
        dispatcher->addListenerForNode(listener, node);
    }
    touchDown(Point(1, 1));
    EXPECT_EQ(order, (std::vector<std::string>{"clipped", "unclipped", "node", "below"}));
    _node->removeFromParent();
}

} // namespace
} // namespace sw::test
