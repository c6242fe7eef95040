/*
 * Covers the event that adds nodes to a running scene: where they are placed, which parent they
 * get and how often they are built. Nodes described inside the event are built once and reused,
 * while nodes named by a file path are built anew at each run. Each test executes the event on a
 * context and inspects the children of the context or of the chosen target.
 */
#include "Events.h"

#include "kx/events/EventsFixture.h"
#include "nodes/MenuItem.h"

#include <gtest/gtest.h>

namespace sw::test {
namespace {

using namespace xmlLoader;

using Strings = std::vector<std::string>;

// Looks at direct children only, so a node attached deeper in the tree is not counted.
std::size_t childrenNamed(const Node* parent, const std::string& name) {
    std::size_t count = 0;
    for (const Node* child : parent->getChildren()) {
        count += child->getName() == name ? 1 : 0;
    }
    return count;
}

using CreateNode = EventsTest;

// By context the parts add up: (100, 50) + (10, 0) + (0, 20) = (110, 70). With "offset" the node
// keeps its described position. An empty method counts as "bycontext". The z-order is the
// additional one minus the final y, so lower nodes are drawn in front: 5 - 70 = -65.
TEST_F(CreateNode, PlacementAndZOrderFollowTheMethod) {
    struct Case {
        const char* method;
        const char* nodePos;
        Point position;
        int z;
    };
    // The context stands at (100, 50); the offset is (10, 0) and the additional z-order 5.
    const Case cases[] = {
        {"bycontext", "0x20", {110, 70}, 5 - 70}, {"", "0x20", {110, 70}, 5 - 70},
        {"offset", "0x20", {0, 20}, 5 - 20},      {"bycontext", "0x20.5", {110, 70.5f}, -65},
        {"offset", "0x-20.5", {0, -20.5f}, 25},
    };
    IntrusivePtr<NodeExt_> owner = context("");
    for (const Case& c : cases) {
        EventBase::Pointer create = event(
            std::string(R"(<createnode posinfo_offset="10x0" additionalzorder="5")") + " posinfo_method=\"" +
            c.method + "\"><node type=\"node\" name=\"made\" pos=\"" + c.nodePos + "\"/></createnode>");
        create->execute(owner);
        Node* made = owner->getChildByName("made");
        ASSERT_NE(made, nullptr) << c.method << " " << c.nodePos;
        EXPECT_EQ(made->getPosition(), c.position) << c.method << " " << c.nodePos;
        EXPECT_EQ(made->getLocalZOrder(), c.z) << c.method << " " << c.nodePos;
        // Otherwise the next case could find this node by name instead of its own.
        made->removeFromParent();
    }
}

TEST_F(CreateNode, PrebuiltNodeIsAttachedOnceWhileItStaysAttached) {
    IntrusivePtr<NodeExt_> owner = context("");
    EventBase::Pointer create = event(R"(<createnode posinfo_offset="10x0">
          <node type="node" name="made" pos="0x20"/>
          <nodes><node type="node" name="second"/><sprite type="sprite" name="third"/></nodes>
        </createnode>)");
    create->execute(owner);
    // The second run meets nodes that already have a parent and must leave them there, whether
    // they were written directly or inside the nodes element.
    create->execute(owner);
    EXPECT_EQ(childrenNamed(owner, "made"), 1u);
    EXPECT_EQ(childrenNamed(owner, "second"), 1u);
    EXPECT_EQ(childrenNamed(owner, "third"), 1u);

    Node* made = owner->getChildByName("made");
    // A position far from the described one, so that the last check can tell a fresh placement
    // from a leftover one.
    made->setPosition(500, 500);
    made->removeFromParent();
    create->execute(owner);
    // Getting the same pointer back shows that the event kept the node after it left the tree.
    ASSERT_EQ(owner->getChildByName("made"), made);
    EXPECT_EQ(made->getPosition(), Point(110, 70)) << "placed from its described position again";
}

// Two runs must give two independent buttons. Their callback names an event list of the context,
// so activating them shows that each was tied to that context when it was built.
TEST_F(CreateNode, FileNodesAreBuiltAtEveryRunAgainstTheContext) {
    const std::string button = writeXml(
        "button.xml", R"(<node type="fake_menuitem" name="button" pos="1x2" callback="runevent:clicked"/>)");
    IntrusivePtr<NodeExt_> owner =
        context(R"(<events><list name="clicked"><note note="clicked"/></list></events>)");
    EventBase::Pointer create =
        event(R"(<createnode posinfo_method="offset"><path file=")" + button + R"("/></createnode>)");
    create->execute(owner);
    create->execute(owner);
    ASSERT_EQ(childrenNamed(owner, "button"), 2u);
    for (Node* child : owner->getChildren()) {
        EXPECT_EQ(child->getPosition(), Point(1, 2));
        // Each activation runs the list "clicked" once, hence the two notes expected below.
        dynamic_cast<MenuItem*>(child)->activate();
    }
    EXPECT_EQ(notes(), (Strings{"clicked@context", "clicked@context"}));
}

// The parent can be chosen by path or by tags. If the target is not found the node is not attached
// at all; it does not fall back to the context.
TEST_F(CreateNode, TargetParametersChooseTheParent) {
    IntrusivePtr<NodeExt_> owner =
        context(R"(<children><node type="node" name="holder" tag="3"/></children>)");
    Node* holder = owner->getChildByName("holder");
    struct Case {
        const char* target;
        std::size_t inHolder;
    };
    const Case cases[] = {{R"(target="holder")", 1}, {R"(targettags="3")", 1}, {R"(target="nowhere")", 0}};
    for (const Case& c : cases) {
        EventBase::Pointer create = event(std::string("<createnode ") + c.target +
                                          R"(><node type="node" name="made"/></createnode>)");
        create->execute(owner);
        EXPECT_EQ(childrenNamed(holder, "made"), c.inHolder) << c.target;
        EXPECT_EQ(childrenNamed(owner, "made"), 0u) << c.target;
        // The holder is shared by the cases, so it is emptied to keep the counts separate.
        holder->removeAllChildren();
    }
}

// Values come back in the notation they were written in, and a method that was never set reads as
// the default.
TEST_F(CreateNode, ParametersReadBack) {
    EventBase::Pointer create =
        event(R"(<createnode posinfo_offset="10x-5" additionalzorder="3" posinfo_method="offset"/>)");
    EXPECT_EQ(create->getParam("posinfo_offset"), "10x-5");
    EXPECT_EQ(create->getParam("additionalzorder"), "3");
    EXPECT_EQ(create->getParam("posinfo_method"), "offset");
    EXPECT_EQ(event("<createnode/>")->getParam("posinfo_method"), "bycontext");
}

} // namespace
} // namespace sw::test
