/*
 * Builds small node trees and checks the free functions that work on them: hit testing, lookup by
 * name path or tag path, movement along a route, and scaling to fit a size. The expected numbers
 * follow from the positions, sizes and speeds set in the test. Route timing is driven by explicit
 * steps of the engine fixture, so it doesn't depend on a real clock. Null and degenerate inputs
 * are part of the contract under test.
 */
#include "common.h"

#include "actions/Action.h"
#include "core/Director.h"
#include "nodes/Node.h"
#include "nodes/Scene.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

class NodeUtils : public test::EngineTest {
protected:
    // Attaches the new node before returning it, so the raw pointer stays usable for as long as
    // the parent keeps its child.
    static Node* child(Node* parent, const std::string& name, int tag = kInvalidTag) {
        Node* node = Node::create();
        node->setName(name);
        node->setTag(tag);
        parent->addChild(node);
        return node;
    }
};

TEST_F(NodeUtils, PointMustLieStrictlyInsideAVisibleNode) {
    Node* parent = Node::create();
    Node* node = child(parent, "box");
    // With the position at the lower left corner, the box spans x from 10 to 110 and y from 20 to
    // 70. Points exactly on a border, such as (110, 40), count as outside.
    node->setContentSize(Size(100, 50));
    node->setPosition(10, 20);

    struct Case {
        Point p;
        bool inside;
    };
    const Case cases[] = {
        {{50, 40}, true},  {{10.01f, 20.01f}, true}, {{10, 40}, false}, {{110, 40}, false},
        {{50, 20}, false}, {{50, 70}, false},        {{5, 40}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkPointInNode(node, c.p), c.inside) << toStr(c.p);
    }

    // A hidden ancestor is enough to make the node miss, even though its own flag is still set.
    parent->setVisible(false);
    EXPECT_FALSE(checkPointInNode(node, {50, 40}));
    parent->setVisible(true);
    node->setVisible(false);
    EXPECT_FALSE(checkPointInNode(node, {50, 40}));
    EXPECT_FALSE(checkPointInNode(nullptr, {0, 0}));
}

TEST_F(NodeUtils, PathsWalkNamesParentsAndTheScene) {
    Scene* scene = Scene::create();
    Node* menu = child(scene, "menu");
    Node* item = child(menu, "item");
    Node* icon = child(item, "icon");
    Node* hud = child(scene, "hud");

    struct Case {
        Node* root;
        const char* path;
        Node* expected;
    };
    // A path is walked one part at a time: a dot stays, two dots go to the parent, and a trailing
    // slash changes nothing. A leading slash starts at the scene, so icon finds /hud. Climbing
    // from icon passes item, menu and scene, and the fourth step up already has no parent, which
    // gives null.
    const Case cases[] = {
        {scene, "menu/item/icon", icon},
        {scene, "menu/item/icon/", icon},
        {icon, "..", item},
        {icon, "../..", menu},
        {icon, "./.././.", item},
        {icon, "/hud", hud},
        {icon, "/", scene},
        {icon, "", icon},
        {menu, "item/missing/icon", nullptr},
        {icon, "../../../../..", nullptr},
        {nullptr, "menu", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getNodeByPath(c.root, c.path), c.expected) << c.path;
    }
}

TEST_F(NodeUtils, LeadingSlashFromADetachedNodeGoesToTheRunningScene) {
    Node* detached = Node::create();
    // The detached node has no scene above it, and no running scene offers a hud yet.
    EXPECT_EQ(getNodeByPath(detached, "/hud"), nullptr);

    Scene* running = Scene::create();
    Node* hud = child(running, "hud");
    director()->replaceScene(running);
    // Applies the replacement at once, so that running is the current scene for the next lookup
    // without stepping a frame.
    director()->applyPendingSceneChanges();
    EXPECT_EQ(getNodeByPath(detached, "/hud"), hud);
}

TEST_F(NodeUtils, TagPathsWalkChildrenByTag) {
    Node* root = Node::create();
    Node* a = child(root, "", 1);
    Node* b = child(a, "", 2);
    // The order of tags is the order of descent: 1 and then 2 reaches b, while 2 and then 1 fails
    // at the first step. An empty path gives the root itself.
    EXPECT_EQ(getNodeByTagsPath(root, {1, 2}), b);
    EXPECT_EQ(getNodeByTagsPath(root, {1}), a);
    EXPECT_EQ(getNodeByTagsPath(root, {}), root);
    EXPECT_EQ(getNodeByTagsPath(root, {2, 1}), nullptr);
    EXPECT_EQ(getNodeByTagsPath(nullptr, {1}), nullptr);
}

TEST_F(NodeUtils, RouteActionMovesLegByLegAtTheGivenSpeed) {
    Node* walker = child(runningScene(), "walker");
    // The legs are 50 long (30 across, 40 up) and 60 long, so at speed 50 they take 1.0 and 1.2
    // seconds, 2.2 together.
    const std::vector<Point> route{{0, 0}, {30, 40}, {30, 100}};
    ActionPointer action = createRouteAction(route, 50);
    ASSERT_NE(action, nullptr);
    EXPECT_FLOAT_EQ(action->getDuration(), 2.2f);

    walker->runAction(action);
    // 50 steps of 0.02 make 1.0 second, exactly the end of the first leg.
    step(50, 0.02f);
    EXPECT_NEAR(walker->getPositionX(), 30, 1e-3f);
    EXPECT_NEAR(walker->getPositionY(), 40, 1e-3f);
    // Another 0.7 seconds at speed 50 covers 35 of the second leg: 40 + 35 = 75.
    step(35, 0.02f);
    EXPECT_NEAR(walker->getPositionY(), 75, 1e-3f);
    // The last 0.5 seconds bring the total to 2.2, the full duration.
    step(25, 0.02f);
    EXPECT_NEAR(walker->getPositionY(), 100, 1e-3f);
    EXPECT_TRUE(action->isDone());

    // A route with fewer than two points has no leg, but the caller still gets a usable action of
    // zero length instead of null.
    for (const auto& shortRoute : {std::vector<Point>{}, std::vector<Point>{{5, 5}}}) {
        ActionPointer none = createRouteAction(shortRoute, 50);
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->getDuration(), 0);
    }
}

TEST_F(NodeUtils, StrechScalesByModeThenClamps) {
    struct Case {
        const char* name;
        Strech strech;
        float startX, startY;
        float scaleX, scaleY;
    };
    // A clamp of -1 means that there is no limit on that side.
    auto strech = [](Strech::Mode mode, Size size, float maxx = -1, float maxy = -1, float minx = -1,
                     float miny = -1) {
        Strech s;
        s.mode = mode;
        s.size = size;
        s.maxx = maxx;
        s.maxy = maxy;
        s.minx = minx;
        s.miny = miny;
        return s;
    };
    // The content is 200 by 100, so a target of 400 by 10 gives ratios 2 and 0.1, and 100 by 100
    // gives 0.5 and 1, from which Min and Max pick. In the row where both limits apply, 0.5 is cut
    // to 0.2 and then raised to 0.3, so the lower limit has the last word. A negative starting x
    // leaves x positive under a fitting mode and negates y instead.
    const Case cases[] = {
        {"min", strech(Strech::Mode::Min, {100, 100}), 1, 1, 0.5f, 0.5f},
        {"max", strech(Strech::Mode::Max, {100, 100}), 1, 1, 1, 1},
        {"x keeps y", strech(Strech::Mode::X, {400, 10}), 3, 3, 2, 3},
        {"y keeps x", strech(Strech::Mode::Y, {400, 10}), 3, 3, 3, 0.1f},
        {"xy", strech(Strech::Mode::XY, {400, 10}), 3, 3, 2, 0.1f},
        {"none", strech(Strech::Mode::None, {400, 10}), 3, 2, 3, 2},
        {"upper clamps", strech(Strech::Mode::XY, {1000, 1000}, 2, 3), 1, 1, 2, 3},
        {"lower clamps", strech(Strech::Mode::XY, {2, 1}, -1, -1, 0.5f, 0.25f), 1, 1, 0.5f, 0.25f},
        {"lower clamp wins over upper", strech(Strech::Mode::Min, {100, 100}, 0.2f, -1, 0.3f), 1, 1, 0.3f,
         0.5f},
        {"mirrored x negates y", strech(Strech::Mode::Min, {100, 100}), -1, 1, 0.5f, -0.5f},
        {"mirrored x without a mode", strech(Strech::Mode::None, {}), -2, 1, -2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        node->setContentSize(Size(200, 100));
        // The starting scale matters: an axis that the mode leaves out keeps it, and a negative x
        // triggers the mirrored result.
        node->setScale(c.startX, c.startY);
        strechNode(node, c.strech);
        EXPECT_FLOAT_EQ(node->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(node->getScaleY(), c.scaleY);
    }
}

TEST_F(NodeUtils, StrechLeavesNodesWithoutContentAlone) {
    Strech fit;
    fit.mode = Strech::Mode::XY;
    fit.size = Size(10, 10);
    // A zero width or height allows no ratio, so both axes keep their scale, including the one
    // that could be computed.
    for (const Size content : {Size(0, 10), Size(10, 0)}) {
        Node* node = Node::create();
        node->setContentSize(content);
        node->setScale(2);
        strechNode(node, fit);
        EXPECT_EQ(node->getScaleX(), 2);
        EXPECT_EQ(node->getScaleY(), 2);
    }
    strechNode(nullptr, fit);
}

} // namespace
} // namespace sw
