/*
 * Checks what an extended node takes from its XML description and how it uses it afterwards:
 * actions, event lists, parameters, property links and callback descriptions. Most tests write a
 * description to a file, load it, and then run events or set properties on the result. Effects are
 * read back from the note list, from node positions and from captured log lines. Failing input is
 * part of the contract here: it is logged or ignored, and the rest of the description still loads.
 */
#include "NodeExt.h"

#include "AppActivity.h"
#include "kx/nodeext/NodeExtFixture.h"
#include "loadxml/xmlProperties.h"
#include "nodes/MenuItem.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace sw::test {
namespace {

using namespace xmlLoader;

using Strings = std::vector<std::string>;

// The menu kind must be both an extended menu and an ordinary one, so code that knows just Menu
// can use it. A layer built by type name alone starts with an empty content size.
TEST_F(NodeExtTest, FactoryBuildsTheExtendedNodeKinds) {
    EXPECT_NE(dynamic_cast<NodeExt_*>(build("nodeext").ptr()), nullptr);
    IntrusivePtr<Node> menu = build("menuext");
    EXPECT_NE(dynamic_cast<MenuExt*>(menu.ptr()), nullptr);
    EXPECT_NE(dynamic_cast<Menu*>(menu.ptr()), nullptr);
    IntrusivePtr<Node> layer = build("layerext");
    ASSERT_NE(dynamic_cast<LayerExt*>(layer.ptr()), nullptr);
    EXPECT_EQ(layer->getContentSize(), Size());
}

// Duplicates follow two rules. A repeated action name replaces the earlier one, so "fade" lasts 2
// seconds and not 1. A repeated list name adds to the earlier list, so "shown" runs "first" and
// then "second", even with "hidden" between them. Entries that cannot be built are logged and
// skipped without losing their neighbours.
TEST_F(NodeExtTest, DescriptionFillsActionsEventsParametersAndLinks) {
    const std::string path = writeXml("owner.xml", R"(
        <node type="nodeext" name="owner">
          <children><node type="node" name="title"/></children>
          <actions>
            <a name="fade" value="FadeOut[1]"/>
            <a name="fade" value="FadeOut[2]"/>
            <a name="broken" value="NoSuchAction[1]"/>
          </actions>
          <events>
            <list name="shown"><note note="first"/><no_such_event/></list>
            <list name="hidden"><note note="hidden"/></list>
            <list name="shown"><note note="second"><extra value="x"/></note></list>
          </events>
          <paramcollection><radius value="30"/><caption>Hello</caption></paramcollection>
          <propertylinks><link name="caption" target="title" property="pos"/></propertylinks>
          <mystery/>
        </node>)");
    // Has to exist before the load, because the messages checked below are written during it.
    LogCapture log;
    IntrusivePtr<NodeExt_> owner = load_node<NodeExt_>(path);
    ASSERT_NE(owner, nullptr);

    ASSERT_NE(owner->getAction("fade"), nullptr);
    EXPECT_FLOAT_EQ(owner->getAction("fade")->getDuration(), 2);
    EXPECT_EQ(owner->getAction("broken"), nullptr);
    EXPECT_TRUE(log.contains("action [broken] could not be built"));
    EXPECT_TRUE(log.contains("Factory say: type [no_such_event] not registred"));
    EXPECT_TRUE(log.contains("xml node will not reading. path=[/node/mystery]"));
    // These two elements are read by the extended node itself, so they must not be reported as
    // unread the way "mystery" is.
    EXPECT_FALSE(log.contains("path=[/node/paramcollection]"));
    EXPECT_FALSE(log.contains("path=[/node/propertylinks]"));

    EXPECT_TRUE(owner->runEvent("shown"));
    // The "+x" comes from the nested "extra" element, which shows that an event's child elements
    // reach the event too.
    EXPECT_EQ(notes(), (Strings{"first@owner", "second+x@owner"}));
    EXPECT_FALSE(owner->runEvent("missing"));
    EXPECT_EQ(notes().size(), 2u);

    // A parameter's value may stand in the "value" attribute, as for the radius, or in the
    // element's text, as for the caption.
    EXPECT_EQ(owner->getParamCollection().get("radius"), "30");
    EXPECT_EQ(owner->getParamCollection().get("caption"), "Hello");

    // The owner passes "caption" on through its link: the child "title" receives the value as its
    // "pos", so "5x6" becomes the position (5, 6).
    xmlLoader::setProperty(owner, "caption", "5x6");
    EXPECT_EQ(owner->getChildByName("title")->getPosition(), Point(5, 6));
}

// The link names a child that does not exist. Setting the property must then do no harm, and the
// value must not land on the owner's own position instead.
TEST_F(NodeExtTest, PropertyLinkWithoutItsTargetChangesNothing) {
    const std::string path = writeXml("owner.xml", R"(
        <node type="nodeext" name="owner">
          <propertylinks><link name="caption" target="gone" property="pos"/></propertylinks>
        </node>)");
    IntrusivePtr<NodeExt_> owner = load_node<NodeExt_>(path);
    ASSERT_NE(owner, nullptr);
    xmlLoader::setProperty(owner, "caption", "5x6");
    EXPECT_EQ(owner->getPosition(), Point());
}

// In the first file "caption" leads straight to itself; in the second it goes from "caption" to
// "title" and back. Both an empty target and "." mean the owner. Without a stop, setting the
// property would recurse until the stack ran out.
TEST_F(NodeExtTest, PropertyLinksThatComeBackToThemselvesAreCutOff) {
    // Each owner's links lead back to a link already being applied.
    const std::string self = writeXml("self.xml", R"(
        <node type="nodeext" name="owner">
          <propertylinks><link name="caption" target="." property="caption"/></propertylinks>
        </node>)");
    const std::string pair = writeXml("pair.xml", R"(
        <node type="nodeext" name="owner">
          <propertylinks>
            <link name="caption" target="" property="title"/>
            <link name="title" target="." property="caption"/>
          </propertylinks>
        </node>)");
    for (const std::string& path : {self, pair}) {
        IntrusivePtr<NodeExt_> owner = load_node<NodeExt_>(path);
        ASSERT_NE(owner, nullptr);
        LogCapture log;
        xmlLoader::setProperty(owner, "caption", "5x6");
        EXPECT_TRUE(log.contains("leads back to itself")) << path;
    }
}

// The cache serves as a probe for the joined path. The file is read once and then overwritten, so
// a path spelled differently, for example with a double slash, would miss the cached document and
// load the name "read again".
TEST_F(NodeExtTest, LoadJoinsDirectoryAndFileWithOneSlash) {
    const std::string path = writeXml("dir/desc.xml", R"(<node type="sprite" name="loaded" pos="1x2"/>)");
    getDoc(path);
    // Only a path spelled as the cached one finds the cached document.
    writeXml("dir/desc.xml", R"(<node type="sprite" name="read again" pos="1x2"/>)");
    const std::string dir = file("dir");
    struct Case {
        std::string directory;
        std::string file;
    };
    // The directory comes without a slash, with one, and empty. In the last case the file name is
    // the whole path and must not get a slash in front.
    const Case cases[] = {{dir, "desc.xml"}, {dir + "/", "desc.xml"}, {"", dir + "/desc.xml"}};
    for (const Case& c : cases) {
        IntrusivePtr<NodeExt_> node = NodeExt_::create();
        node->load(c.directory, c.file);
        EXPECT_EQ(node->getName(), "loaded") << c.directory << " + " << c.file;
        EXPECT_EQ(node->getPosition(), Point(1, 2));
    }
}

// The node is created by hand and then loads its own description, so it has to count as the
// callback owner during that load. The button's "runevent:pressed" therefore binds to the screen,
// as the note's "@screen" shows. After loading, the same description finds no owner and gives an
// empty callback.
TEST_F(NodeExtTest, OwnDescriptionResolvesCallbacksAgainstItselfWhileLoading) {
    const std::string path = writeXml("screen.xml", R"(
        <node name="screen">
          <children><node type="fake_menuitem" name="button" callback="runevent:pressed"/></children>
          <events><list name="pressed"><note note="pressed"/></list></events>
        </node>)");
    IntrusivePtr<NodeExt_> screen = NodeExt_::create();
    screen->load(path);
    EXPECT_FALSE(get_callback_by_description("runevent:pressed")) << "the stack is empty after loading";

    auto* button = dynamic_cast<MenuItem*>(screen->getChildByName("button"));
    ASSERT_NE(button, nullptr);
    button->activate();
    EXPECT_EQ(notes(), (Strings{"pressed@screen"}));
}

// A description is a command, optionally followed by a colon and an argument. The address has a
// colon of its own and must arrive whole. A missing address, with or without the colon, gives no
// callback and a log line; an unknown command or empty text gives none either.
TEST_F(NodeExtTest, CallbackDescriptions) {
    const std::string path = writeXml("owner.xml", R"(
        <node type="nodeext" name="owner"><events><list name="go"><note note="went"/></list></events></node>)");
    IntrusivePtr<NodeExt_> owner = load_node<NodeExt_>(path);
    ASSERT_NE(owner, nullptr);
    Strings opened;
    // The opener records addresses instead of opening them. It holds a reference to the local
    // list, so it has to be cleared before this test returns.
    AppActivity::setUrlOpener([&opened](const std::string& address) { opened.push_back(address); });

    struct Case {
        const char* text;
        bool answers;
        const char* logged;
    };
    const Case cases[] = {
        {"runevent:go", true, nullptr},         {"openurl:https://example.org/page", true, nullptr},
        {"openurl", false, "names no address"}, {"openurl:", false, "names no address"},
        {"runaction:go", false, nullptr},       {"", false, nullptr},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const NodeExt::Callback callback = owner->get_callback_by_description(c.text);
        EXPECT_EQ(bool(callback), c.answers) << c.text;
        if (callback) {
            callback(nullptr);
        }
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.text;
        }
    }
    AppActivity::setUrlOpener({});
    // One note and one address in total show that each answered callback had its effect exactly
    // once.
    EXPECT_EQ(notes(), (Strings{"went@owner"}));
    EXPECT_EQ(opened, (Strings{"https://example.org/page"}));
}

} // namespace
} // namespace sw::test
