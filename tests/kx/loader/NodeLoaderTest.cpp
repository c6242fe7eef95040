/*
 * Runs the XML loader end to end: tests write descriptions to files, build nodes from them with
 * load_node or apply them to existing objects with load, then check the resulting tree, the calls
 * recorded by fake nodes and the captured log. Documents are cached by path after the first read,
 * so several tests build twice to cover both the first reading and the repeat. Macros, the design
 * resolution and the open directory scope are global inputs to a build, so their setup has to come
 * before the load that should see them.
 */
#include "loadxml/xmlLoader.h"

#include "ParamCollection.h"
#include "common.h"
#include "core/Director.h"
#include "kx/properties/LoaderFixture.h"
#include "loadxml/Crypto.h"
#include "nodes/Layer.h"
#include "nodes/ParallaxNode.h"
#include "nodes/Sprite.h"
#include "support/LogCapture.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace sw::test {
namespace {

using namespace xmlLoader;

using NodeLoader = LoaderTest;

// Gives names in the order getChildren holds them, so a comparison checks number and order too.
std::vector<std::string> childNames(const Node* node) {
    std::vector<std::string> names;
    for (const Node* child : node->getChildren()) {
        names.push_back(child->getName());
    }
    return names;
}

TEST_F(NodeLoader, BuildsTheRootByTypeAndAppliesItsAttributesInOrder) {
    // Attributes apply from left to right, so x replaces only the horizontal part of the earlier
    // pos: 10x20 followed by 5 ends as (5, 20).
    const std::string path =
        writeXml("root.xml", R"(<sprite type="sprite" name="root" pos="10x20" x="5" z="3"/>)");
    IntrusivePtr<Node> node = load_node(path);
    ASSERT_NE(dynamic_cast<Sprite*>(node.ptr()), nullptr);
    EXPECT_EQ(node->getName(), "root");
    EXPECT_EQ(node->getPosition(), Point(5, 20));
    EXPECT_EQ(node->getLocalZOrder(), 3);
    EXPECT_NE(load_node<Sprite>(path), nullptr);
    // Asking for a class that the built node does not have gives null, not a badly typed pointer.
    EXPECT_EQ(load_node<Layer>(path), nullptr);
}

TEST_F(NodeLoader, MissingDamagedAndTypelessDescriptionsBuildNothing) {
    const std::string damaged = writeXml("damaged.xml", "<node type=\"node\"><children>");
    const std::string empty = writeXml("empty.xml", "");
    const std::string typeless = writeXml("typeless.xml", "<node name=\"a\"/>");
    const std::string unknown = writeXml("unknown.xml", "<node type=\"no_such_type\"/>");
    // This type gets a message of its own, apart from the one for an unregistered name: it is
    // known, but it does not make a node.
    const std::string event = writeXml("event.xml", "<node type=\"playsound\"/>");
    struct Case {
        std::string path;
        const char* logged;
        bool everyBuild; // or only when the file is read
    };
    const Case cases[] = {
        {file("missing.xml"), "no description in", false},
        {damaged, "no description in", false},
        {empty, "no description in", false},
        {typeless, "xmlLoader (load_node): empty type. xml node path: [/node]", true},
        {unknown, "Factory say: type [no_such_type] not registred", true},
        {event, "xmlLoader: type [playsound] is not a node type. xml node path: [/node]", true},
    };
    // Twice: the second build of a cached description takes a shorter way.
    for (int build = 0; build < 2; ++build) {
        for (const Case& c : cases) {
            LogCapture log;
            EXPECT_EQ(load_node(c.path), nullptr) << c.path;
            // The equality also demands silence: on the second build the missing, damaged and
            // empty files must not log their message again, while the type errors must.
            EXPECT_EQ(log.contains(c.logged), build == 0 || c.everyBuild) << c.path << " build " << build;
        }
    }
    IntrusivePtr<Node> node = build("node");
    // Applying a missing description leaves an existing node in place, without children.
    load(node, file("missing.xml"));
    EXPECT_TRUE(node->getChildren().empty());
}

TEST_F(NodeLoader, DocumentsAreReadOnceUntilDropped) {
    const std::string path = writeXml("cached.xml", R"(<node type="node" name="first"/>)");
    auto document = getDoc(path);
    EXPECT_EQ(getDoc(path), document);
    // The path is still cached, so this rewrite must go unnoticed and the next build still gives
    // the old name.
    writeXml("cached.xml", R"(<node type="node" name="second"/>)");
    EXPECT_EQ(load_node(path)->getName(), "first");

    // Forgotten, the file is read again, and its new elements get readings of their own.
    document.reset();
    dropDocuments();
    for (int build = 0; build < 2; ++build) {
        EXPECT_EQ(load_node(path)->getName(), "second") << "build " << build;
    }
}

TEST_F(NodeLoader, AnEncipheredTwinIsPreferred) {
    const std::string path = writeXml("twin.xml", R"(<node type="node" name="plain"/>)");
    const std::string body = R"(<node type="node" name="enciphered"/>)";
    // The container is made for this very path and stored where containerPathFor says, while the
    // plain file stays on disk. The two names tell which of them was read.
    const CryptoData container = makeContainer(path, CryptoData(body));
    const std::string twin = containerPathFor(path);
    write(twin, std::string(container.begin(), container.end()));
    EXPECT_EQ(load_node(path)->getName(), "enciphered");
}

TEST_F(NodeLoader, TemplatesAreFollowedAndTheElementAppliesOnTop) {
    writeXml(
        "base.xml",
        R"(<b type="sprite" name="base" pos="1x2" tag="4"><children><node type="node" name="from_base"/></children></b>)");
    // The chain is applied from base through middle to top, each level overwriting only what it
    // sets. pos 1x2 becomes 3x4, and x 9 then makes it (9, 4); tag 4 survives from base and z 2
    // from middle.
    writeXml("middle.xml", "<m template=\"" + file("base.xml") + "\" pos=\"3x4\" z=\"2\"/>");
    const std::string top = writeXml(
        "top.xml", "<t template=\"" + file("middle.xml") +
                       "\" name=\"top\" x=\"9\"><children><node type=\"node\" name=\"own\"/></children></t>");

    IntrusivePtr<Node> node = load_node(top);
    ASSERT_NE(dynamic_cast<Sprite*>(node.ptr()), nullptr);
    EXPECT_EQ(node->getName(), "top");
    EXPECT_EQ(node->getPosition(), Point(9, 4));
    EXPECT_EQ(node->getTag(), 4);
    EXPECT_EQ(node->getLocalZOrder(), 2);
    // Children add up along the chain instead of replacing each other, with those of the template
    // first.
    EXPECT_EQ(childNames(node), (std::vector<std::string>{"from_base", "own"}));

    // Neither top nor middle names a type, so object_type has to follow the templates down to
    // base. Without a type, or without a file, the answer is an empty string.
    EXPECT_EQ(object_type(top), "sprite");
    EXPECT_EQ(object_type(file("base.xml")), "sprite");
    EXPECT_EQ(object_type(writeXml("untyped.xml", "<n name=\"x\"/>")), "");
    EXPECT_EQ(object_type(file("missing.xml")), "");
}

TEST_F(NodeLoader, ApplyingADescriptionToAnExistingNodeRunsItsTemplateFirst) {
    writeXml("look.xml", R"(<l type="sprite" pos="1x1" opacity="10"/>)");
    const std::string path =
        writeXml("apply.xml", "<a type=\"layer\" template=\"" + file("look.xml") + "\" opacity=\"20\"/>");
    IntrusivePtr<Node> node = build("node");
    load(node, path);
    EXPECT_EQ(dynamic_cast<Sprite*>(node.ptr()), nullptr) << "the type is not used";
    // The position can only come from the template, while its opacity of 10 is applied first and
    // then overwritten by the element's own 20.
    EXPECT_EQ(node->getPosition(), Point(1, 1));
    EXPECT_EQ(node->getOpacity(), 20);
}

TEST_F(NodeLoader, ATemplateOfItselfIsCutOff) {
    const std::string self = file("self.xml");
    writeXml("self.xml", "<s template=\"" + self + "\"/>");
    const std::string a = file("ping.xml");
    const std::string b = file("pong.xml");
    // These two refer to each other from their child elements, so the cycle shows up only while
    // children are being built, not while a template chain is followed.
    writeXml("ping.xml", "<s type=\"node\"><children><node template=\"" + b + "\"/></children></s>");
    writeXml("pong.xml", "<s type=\"node\"><children><node template=\"" + a + "\"/></children></s>");
    writeXml("chain.xml", "<s template=\"" + file("chain.xml") + "\"/>");

    LogCapture log;
    EXPECT_EQ(load_node(self), nullptr);
    EXPECT_TRUE(log.contains("is used as a template inside itself"));
    IntrusivePtr<Node> ping = load_node(a);
    ASSERT_NE(ping, nullptr);
    ASSERT_EQ(ping->getChildrenCount(), 1u);
    // The one child of ping is built from pong. Its own child would need ping again and is
    // dropped, so the cut removes only the repeated part and keeps the nodes above it.
    EXPECT_EQ(ping->getChildren()[0]->getChildrenCount(), 0u);
    // Asking only for the type must come to an end on a self-referring template as well, and it
    // finds no type.
    EXPECT_EQ(object_type(file("chain.xml")), "");
    EXPECT_TRUE(log.contains("comes back to"));
}

TEST_F(NodeLoader, RunawayNestingIsCutOff) {
    std::string xml;
    // Three hundred levels go past the loader's nesting limit. The root must still be returned,
    // with the excess reported in the log.
    for (int i = 0; i < 300; ++i) {
        xml += "<node type=\"node\"><children>";
    }
    for (int i = 0; i < 300; ++i) {
        xml += "</children></node>";
    }
    LogCapture log;
    IntrusivePtr<Node> node = load_node(writeXml("deep.xml", xml));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(log.contains("nested deeper than"));
}

TEST_F(NodeLoader, ChildrenAreBuiltAddedWithTheirZAndReusedByNameOrPath) {
    // The first children block creates nodes, and the second addresses them. An element whose name
    // or path finds an existing node configures that node instead of adding another, so bg keeps z
    // -1 and gains opacity 7. The element called skipped builds nothing although it has a type and
    // a name.
    const std::string path = writeXml("children.xml", R"(
        <layer type="node">
          <children>
            <node type="sprite" name="bg" z="-1"/>
            <node type="node" name="panel"><children><node type="node" name="title"/></children></node>
            <skipped type="node" name="not_a_node_element"/>
          </children>
          <children>
            <node name="bg" opacity="7"/>
            <node path="panel/title" tag="5"/>
            <node path="." tag="9"/>
            <node path=".." tag="9"/>
          </children>
        </layer>)");
    LogCapture log;
    IntrusivePtr<Node> root = load_node(path);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"bg", "panel"}));
    EXPECT_EQ(root->getChildByName("bg")->getLocalZOrder(), -1);
    EXPECT_EQ(root->getChildByName("bg")->getOpacity(), 7);
    EXPECT_EQ(root->getChildByName("panel")->getChildByName("title")->getTag(), 5);
    EXPECT_EQ(root->getTag(), 9) << "a path may name the parent itself; it stays where it is";
    // If the path naming the root had also added it as a child, it would now have a parent.
    EXPECT_EQ(root->getParent(), nullptr);
}

TEST_F(NodeLoader, ChildTemplatesAreMacroExpandedAndTheirChildElementsApplied) {
    writeXml("button_7.xml", R"(<b type="sprite" name="from_template" opacity="1"/>)");
    macros::set("level", "7");
    // The macro sits in the template path, so button_##level##.xml must become button_7.xml before
    // the file is looked up. The element is applied after the template, which is why the child is
    // found as button and not as from_template.
    const std::string path =
        writeXml("holder.xml", "<h type=\"node\"><children><node template=\"" + file("button_##level##.xml") +
                                   "\" name=\"button\" z=\"4\"/></children></h>");
    IntrusivePtr<Node> root = load_node(path);
    ASSERT_NE(root, nullptr);
    Node* button = root->getChildByName("button");
    ASSERT_NE(dynamic_cast<Sprite*>(button), nullptr);
    EXPECT_EQ(button->getOpacity(), 1);
    EXPECT_EQ(button->getLocalZOrder(), 4);
}

TEST_F(NodeLoader, ChildrenWithoutAUsableTypeAreSkipped) {
    const std::string path = writeXml("skips.xml", R"(
        <r type="node"><children>
          <node name="no_type"/>
          <node type="not_registered_child"/>
          <node type="fake_nodeext" name="kept"/>
        </children></r>)");
    LogCapture log;
    IntrusivePtr<Node> root = load_node(path);
    // One bad child does not stop the ones after it: the first two are skipped and the third is
    // still built.
    EXPECT_EQ(childNames(root), std::vector<std::string>{"kept"});
    // The path in this message holds bare element names, so the child is reported as
    // /r/children/node without its name or position.
    EXPECT_TRUE(log.contains("xmlLoader (getorbuild_node): empty type. xml node path: [/r/children/node]"));
    EXPECT_TRUE(log.contains("Factory say: type [not_registered_child] not registred"));
}

TEST_F(NodeLoader, ParallaxChildrenGetTheirRatioAndOffset) {
    // In this container the elements called far and near are built, whereas a plain node passes
    // over a child element that is not called node.
    const std::string path = writeXml("parallax.xml", R"(
        <p type="paralax" pos="100x0">
          <children>
            <far type="node" name="far" ratio="0.5x0" offset="10x20" z="-2"/>
            <near type="node" name="near" ratio="1x1"/>
          </children>
        </p>)");
    IntrusivePtr<Node> parallax = load_node(path);
    ASSERT_NE(dynamic_cast<ParallaxNode*>(parallax.ptr()), nullptr);
    Node* far = parallax->getChildByName("far");
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->getLocalZOrder(), -2);
    // Horizontally 200 × 0.5 + 10 gives 110, and vertically 0 × 0 + 20 gives 20. The child's own
    // position is relative to the parallax node, so far itself holds -90 here, and the check adds
    // the parent's position back.
    parallax->setPosition(200, 0);
    // In the parent's space a parallax child sits at position × ratio + offset.
    EXPECT_EQ(far->getPosition() + parallax->getPosition(), Point(110, 20));
    EXPECT_NE(parallax->getChildByName("near"), nullptr);
}

TEST_F(NodeLoader, ElementsTheNodeDoesNotTakeAreReportedAndSkipped) {
    // Elements that the node cannot take must not fail the build. items and children_nonscissor
    // want a scroll menu, actions and events an extended node, and strange has no reader here.
    const std::string path = writeXml("elements.xml", R"(
        <r type="node"><strange/><items/><children_nonscissor/><actions/><events/></r>)");
    LogCapture log;
    ASSERT_NE(load_node(path), nullptr);
    EXPECT_TRUE(log.contains("xml node will not reading. path=[/r/strange]"));
    EXPECT_TRUE(log.contains(": scrollmenu"));
    EXPECT_TRUE(log.contains("[/r/children_nonscissor] only belongs to a scroll menu"));
    EXPECT_TRUE(log.contains(": nodeext"));
    EXPECT_TRUE(log.contains("[/r/events] only belongs to an extended node"));
}

TEST_F(NodeLoader, AnExtendedNodeIsAskedFirstAndTakesActionsAndEvents) {
    const std::string path = writeXml("ext.xml", R"(
        <r type="fake_nodeext" name="ext">
          <paramcollection/>
          <actions><a name="blink"/></actions>
          <events><e name="appearance"/></events>
          <mine/>
        </r>)");
    LogCapture log;
    IntrusivePtr<Node> node = load_node(path);
    auto* ext = dynamic_cast<FakeExtendedNode*>(node.ptr());
    ASSERT_NE(ext, nullptr);
    // Attributes are offered first, then each child element in document order. An element goes to
    // the entity hook before anything else, and only after a refusal do actions and events reach
    // their own handlers.
    EXPECT_EQ(ext->calls, (std::vector<std::string>{"id25:fake_nodeext", "id42:ext", "entity:paramcollection",
                                                    "entity:actions", "actions:blink", "entity:events",
                                                    "events:appearance", "entity:mine"}));
    // Being offered an element is not the same as taking it. The node refused both of these and
    // nothing else reads them, so they are reported.
    EXPECT_TRUE(log.contains("xml node will not reading. path=[/r/mine]"));
    EXPECT_TRUE(log.contains("xml node will not reading. path=[/r/paramcollection]"));

    ext->calls.clear();
    // The node now claims actions, so the actions:blink call must disappear. It still refuses
    // events, which therefore reaches its handler as before.
    ext->takesEntities = {"mine", "actions"};
    load(ext, getDoc(path)->document_element(), false);
    EXPECT_EQ(ext->calls, (std::vector<std::string>{"id25:fake_nodeext", "id42:ext", "entity:paramcollection",
                                                    "entity:actions", "entity:events", "events:appearance",
                                                    "entity:mine"}));
}

// Resolves "who" to a callback naming the node that answered.
class NamingNode : public FakeExtendedNode {
public:
    static IntrusivePtr<NamingNode> create() { return makeAndInit<NamingNode>(); }
    // The name is copied when the callback is resolved, not when it runs, so the recorded answer
    // tells which node resolved the text. For other texts the empty callback says that this node
    // has no answer.
    Callback get_callback_by_description(const std::string& text) override {
        if (text != "who") {
            return {};
        }
        return [name = getName()](Ref*) { answers.push_back(name); };
    }
    // Static, so that answers from different nodes form one list in the order the callbacks ran.
    // It outlives a test and has to be cleared before use.
    static std::vector<std::string> answers;
};
std::vector<std::string> NamingNode::answers;

class NodeLoaderCallbacks : public NodeLoader {
protected:
    void SetUp() override {
        // A function-local static is initialised on the first entry only, so the type is booked
        // once however many tests use this fixture.
        static const bool booked = [] {
            Singlton<Factory>::shared().book<NamingNode>("naming_node");
            return true;
        }();
        (void)booked;
        NodeLoader::SetUp();
    }
};

TEST_F(NodeLoaderCallbacks, CallbacksInsideADescriptionResolveAgainstItsExtendedRootFirst) {
    writeXml("dialog.xml", R"(
        <d type="naming_node" name="dialog">
          <children><node type="fake_menuitem" name="button" callback="who"/></children>
        </d>)");
    const std::string screenPath =
        writeXml("screen.xml", R"(<s type="fake_menuitem" name="plain" callback="who"/>)");
    IntrusivePtr<NamingNode> screen = NamingNode::create();
    screen->setName("screen");
    NamingNode::answers.clear();
    {
        // While the scope is open, callback texts can resolve against screen. The extended root of
        // a description comes before it for the elements inside, so the button answers with
        // dialog, and the plain item, loaded on its own, answers with screen.
        DirectoryScope booked(screen);
        IntrusivePtr<Node> dialog = load_node(file("dialog.xml"));
        static_cast<MenuItem*>(dialog->getChildByName("button"))->activate();
        IntrusivePtr<Node> plain = load_node(screenPath);
        static_cast<MenuItem*>(plain.ptr())->activate();
    }
    EXPECT_EQ(NamingNode::answers, (std::vector<std::string>{"dialog", "screen"}));
}

TEST_F(NodeLoader, ScrollMenuItemsAreReusedOrPushedThenConfigured) {
    macros::set("skin", "blue");
    const std::string path = writeXml("menu.xml", R"(
        <m type="fake_scrollmenu" cols="2">
          <items>
            <item name="play" imageN="ui/##skin##.png" imageS="s.png" imageD="d.png" font="f.fnt" text="play_##skin##" tag="1"/>
            <anything imageN="n.png"/>
          </items>
          <items>
            <item name="play" tag="2"/>
          </items>
          <children_nonscissor>
            <node type="node" name="outside" z="3"/>
            <other type="node" name="ignored"/>
          </children_nonscissor>
        </m>)");
    IntrusivePtr<Node> node = load_node(path);
    auto* menu = dynamic_cast<FakeScrollMenu*>(node.ptr());
    ASSERT_NE(menu, nullptr);
    // Three item elements lead to two pushes, because the second play finds the first by name and
    // only changes its tag. The alignment follows each items block and not each item, hence two
    // calls. The element called anything is pushed as well, with empty fields for what it does not
    // give.
    EXPECT_EQ(menu->calls,
              (std::vector<std::string>{"cols:2", "push:ui/blue.png|s.png|d.png|f.fnt|play_blue",
                                        "push:n.png||||", "align:2", "align:2", "unclipped:outside"}));
    ASSERT_EQ(menu->items.size(), 2u);
    const FakeMenuItem& play = *menu->items[0];
    EXPECT_EQ(play.getName(), "play");
    EXPECT_EQ(play.getTag(), 2);
    // Each value is recorded once: the later play element carries only a tag, so it must not set
    // images, font or text again.
    EXPECT_EQ(play.calls, (std::vector<std::string>{"imageN:ui/blue.png", "imageS:s.png", "imageD:d.png",
                                                    "font:f.fnt", "text:play_blue"}));
    // Only the element called node is built in this block; the one called other is passed over in
    // spite of its type.
    ASSERT_EQ(menu->unclipped.size(), 1u);
    EXPECT_EQ(menu->unclipped[0]->getLocalZOrder(), 3);
}

TEST_F(NodeLoader, MacrosInTemplatesAndValuesResolveAtLoadTime) {
    writeXml("item_a.xml", R"(<i type="node" name="##id##_item" tag="##tag##"/>)");
    const std::string path = writeXml("list.xml", "<l type=\"node\"><children><node template=\"" +
                                                      file("item_##id##.xml") + "\"/></children></l>");
    // The same macro picks the file and forms the name: with id set to a, item_##id##.xml becomes
    // item_a.xml and the child is called a_item.
    macros::set("id", "a");
    macros::set("tag", "11");
    IntrusivePtr<Node> first = load_node(path);
    // The cached description must keep ##tag## and not the 11 it gave before, so that this change
    // reaches the second node and leaves the first alone.
    macros::set("tag", "12");
    IntrusivePtr<Node> second = load_node(path);
    EXPECT_EQ(first->getChildByName("a_item")->getTag(), 11);
    EXPECT_EQ(second->getChildByName("a_item")->getTag(), 12);
}

TEST_F(NodeLoader, ARepeatBuildOfACachedDescriptionLogsAndAppliesAsTheFirst) {
    const std::string path = writeXml("repeat.xml", R"(
        <r type="node" name="r"><children>
          <node name="no_type"/>
          <node type="not_registered_child"/>
          <node type="sprite" name="s" pos="1x2"/>
        </children><strange/></r>)");
    // Both passes expect the same messages, so faults inside a description are logged again when
    // it comes from the cache, unlike a file that could not be read.
    for (int build = 0; build < 2; ++build) {
        LogCapture log;
        IntrusivePtr<Node> root = load_node(path);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(childNames(root), std::vector<std::string>{"s"}) << build;
        EXPECT_EQ(root->getChildByName("s")->getPosition(), Point(1, 2)) << build;
        EXPECT_TRUE(log.contains("empty type. xml node path: [/r/children/node]")) << build;
        EXPECT_TRUE(log.contains("Factory say: type [not_registered_child] not registred")) << build;
        EXPECT_TRUE(log.contains("xml node will not reading. path=[/r/strange]")) << build;
    }
}

// A cached description reads its fixed numbers once; what may differ between builds (a
// random range, a place on the screen, a macro) is read again on every build, and an
// extended node is still offered the value as text first.
TEST_F(NodeLoader, RepeatBuildsReadRangesScreenPlacesAndMacrosAgain) {
    // The fixed child carries values that cannot change between builds; among them opacity 300
    // must be held to 255. The other children each carry one kind of value that can change.
    const std::string path = writeXml("every_build.xml", R"(
        <r type="fake_nodeext" z="9" tag="4"><children>
          <node type="node" name="fixed" pos="-1.5x2" scale="2x0.5" opacity="300" visible="no"/>
          <node type="node" name="drawn" pos="0..1000x0..1000" rotation="0..360"/>
          <node type="node" name="placed" pos="right:-10x0"/>
          <node type="node" name="marked" x="##x##"/>
        </children></r>)");
    Director::getInstance()->setDesignResolutionSize(1000, 500, ResolutionPolicy::ShowAll);
    resetDesignSizeCache();
    macros::set("x", "7");
    IntrusivePtr<Node> first = load_node(path);
    Director::getInstance()->setDesignResolutionSize(2000, 500, ResolutionPolicy::ShowAll);
    // The design size is cached apart from the director, so without this reset the second build
    // could still place nodes against the old width.
    resetDesignSizeCache();
    macros::set("x", "8");
    IntrusivePtr<Node> secondRoot = load_node(path);
    auto* second = dynamic_cast<FakeExtendedNode*>(secondRoot.ptr());
    ASSERT_NE(second, nullptr);
    // Numbers read once must come out the same on the build that read them and on the one that
    // reused them.
    for (Node* root : {first.ptr(), static_cast<Node*>(second)}) {
        const Node* fixed = root->getChildByName("fixed");
        EXPECT_EQ(fixed->getPosition(), Point(-1.5f, 2));
        EXPECT_EQ(fixed->getScaleX(), 2);
        EXPECT_EQ(fixed->getScaleY(), 0.5f);
        EXPECT_EQ(fixed->getOpacity(), 255);
        EXPECT_FALSE(fixed->isVisible());
    }
    // Equal values would mean that the first draw was kept. The ranges are wide, which makes a
    // chance repeat unlikely.
    EXPECT_NE(first->getChildByName("drawn")->getPosition(), second->getChildByName("drawn")->getPosition());
    EXPECT_NE(first->getChildByName("drawn")->getRotation(), second->getChildByName("drawn")->getRotation());
    // The offset counts from the right edge of the design size: 1000 - 10 gives 990, and after the
    // change 2000 - 10 gives 1990.
    EXPECT_EQ(first->getChildByName("placed")->getPositionX(), 990);
    EXPECT_EQ(second->getChildByName("placed")->getPositionX(), 1990);
    EXPECT_EQ(first->getChildByName("marked")->getPositionX(), 7);
    EXPECT_EQ(second->getChildByName("marked")->getPositionX(), 8);

    // From here on the node claims the z order itself, so the loader has to leave it alone, while
    // the tag is offered, refused and then applied.
    second->takesIds = {kZOrder};
    second->calls.clear();
    // These differ from the 9 and 4 in the description, so the checks can tell an applied
    // attribute from one left untouched.
    second->setLocalZOrder(1);
    second->setTag(1);
    load(second, path);
    EXPECT_EQ(second->getLocalZOrder(), 1) << "the hook took it";
    EXPECT_EQ(second->getTag(), 4);
    EXPECT_EQ(second->calls,
              (std::vector<std::string>{"id25:fake_nodeext", "id" + std::to_string(kZOrder) + ":9",
                                        "id" + std::to_string(kTag) + ":4", "entity:children"}));
}

// Flags, numbers and plain points of any node kind are read once too, and still reach only
// the kind they belong to.
TEST_F(NodeLoader, RepeatBuildsApplyReadAheadValuesToTheirNodeKind) {
    const std::string path = writeXml("kinds.xml", R"(
        <r type="node"><children>
          <node type="fake_scrollmenu" name="menu" cols="2" alignstartpos="10x20" scissorenabled="yes"
                allowscrollbyx="no"/>
          <node type="fake_menuitem" name="item" fontsize="24" delayonactivate="0.25" scale_effect="no"
                enabled="no"/>
          <node type="sprite" name="wrong_kind" cols="3" midpoint="1x0"/>
        </children></r>)");
    for (int build = 0; build < 2; ++build) {
        LogCapture log;
        IntrusivePtr<Node> root = load_node(path);
        ASSERT_NE(root, nullptr);
        auto* menu = dynamic_cast<FakeScrollMenu*>(root->getChildByName("menu"));
        auto* item = dynamic_cast<FakeMenuItem*>(root->getChildByName("item"));
        ASSERT_TRUE(menu && item);
        // Values read ahead must still arrive once each and in the order of the attributes, on
        // both builds.
        EXPECT_EQ(menu->calls,
                  (std::vector<std::string>{"cols:2", "alignstart:10x20", "scissorenabled:yes", "byx:no"}))
            << build;
        EXPECT_EQ(item->calls,
                  (std::vector<std::string>{"systemfontsize:24", "delay:0.25", "scaleeffect:no"}))
            << build;
        // The fake records no call for this attribute, so its effect is checked on the item's
        // state.
        EXPECT_FALSE(item->isEnabled()) << build;
        // A sprite has no use for these two, and the fact that their values were already read must
        // not silence the report on the second build.
        EXPECT_TRUE(log.contains("property [cols] does not apply to node [wrong_kind]")) << build;
        EXPECT_TRUE(log.contains("property [midpoint] does not apply to node [wrong_kind]")) << build;
    }
}

TEST_F(NodeLoader, ANameBookedAfterAFirstBuildIsAPropertyOnLaterBuilds) {
    const std::string path =
        writeXml("booked_later.xml", R"(<r type="fake_nodeext" booked_later="v##m##"/>)");
    macros::set("m", "1");
    IntrusivePtr<Node> first = load_node(path);
    // The attribute was cached while its name had no property number. Booking it now must still
    // count, so the repeat build cannot rely on the lookup made the first time.
    bookProperty("booked_later", 190);
    macros::set("m", "2");
    IntrusivePtr<Node> second = load_node(path);
    // An unbooked name is offered under id 0 with its macro expanded, and after that by name with
    // the text as written, so the two hooks see v1 and v##m##.
    EXPECT_EQ(dynamic_cast<FakeExtendedNode*>(first.ptr())->calls,
              (std::vector<std::string>{"id25:fake_nodeext", "id0:v1", "name booked_later:v##m##"}));
    // The same attribute now arrives under 190, the number it was booked with, and m is read again
    // to give v2.
    EXPECT_EQ(dynamic_cast<FakeExtendedNode*>(second.ptr())->calls,
              (std::vector<std::string>{"id25:fake_nodeext", "id190:v2", "name booked_later:v##m##"}));
}

TEST_F(NodeLoader, KeyValueDocuments) {
    const std::string path = writeXml("values.xml", R"(
        <values>
          <v name="sound_button" value="sounds/button.ogg"/>
          <anything name="music" value="m1.ogg"/>
          <v name="music" value="m2.ogg"/>
        </values>)");
    ParamCollection values;
    // Loading adds to what the collection already holds, so this entry must survive. When a name
    // occurs twice, as music does, the later value wins, and the element called anything is read
    // like the others.
    values["kept"] = "yes";
    load(&values, path);
    EXPECT_EQ(values.get("sound_button"), "sounds/button.ogg");
    EXPECT_EQ(values.get("music"), "m2.ogg");
    EXPECT_EQ(values.get("kept"), "yes");
    ParamCollection none;
    load(&none, file("missing.xml"));
    EXPECT_TRUE(none.empty());
}

TEST_F(NodeLoader, ActionsFromElementsAndFiles) {
    const std::string path =
        writeXml("action.xml", R"(<a value="Sequence[DelayTime[0.25], DelayTime[0.5]]"/>)");
    ActionPointer fromFile = load_action_from_file(path);
    ASSERT_NE(fromFile, nullptr);
    // The steps of a sequence run one after another, so 0.25 + 0.5 gives 0.75 and shows that both
    // were parsed.
    EXPECT_FLOAT_EQ(fromFile->getDuration(), 0.75f);
    // This route takes an element directly, without a path, and must give the same action.
    ActionPointer fromElement = load_action(getDoc(path)->document_element());
    ASSERT_NE(fromElement, nullptr);
    EXPECT_FLOAT_EQ(fromElement->getDuration(), 0.75f);
    LogCapture log;
    EXPECT_EQ(load_action_from_file(file("missing.xml")), nullptr);
}

} // namespace
} // namespace sw::test
