/*
 * Covers what events have in common: creation by name, loading from XML, finding the target node
 * and running a list of events. The cases use the note event, which records a text together with
 * the name of its context, so the order and the context of each run can be checked afterwards.
 */
#include "EventBase.h"

#include "Events.h"
#include "kx/events/EventsFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace sw::test {
namespace {

using namespace xmlLoader;

using Strings = std::vector<std::string>;

// Also true for types derived from T, and false for a null pointer, so a name that is not
// registered fails the check instead of crashing.
template <class T> bool is(const EventBase* event) {
    return dynamic_cast<const T*>(event) != nullptr;
}

// Nodes and events are looked up separately: a name known on one side gives null on the other.
TEST_F(EventsTest, FrameworkEventsBuildByTheirNames) {
    struct Case {
        const char* name;
        std::function<bool(const EventBase*)> check;
    };
    const Case cases[] = {
        {"action", is<EventAction>},
        {"runaction", is<EventRunAction>},
        {"stopaction", is<EventStopAction>},
        {"stopallaction", is<EventStopAllAction>},
        {"setproperty", is<EventSetProperty>},
        {"playsound", is<EventPlaySound>},
        {"scenestack", is<EventScene>},
        {"createnode", is<EventCreateNode>},
        {"statistic_accumulate", is<EventStatisticAccumulate>},
    };
    for (const Case& c : cases) {
        EventBase::Pointer built = EventBase::create(c.name);
        EXPECT_TRUE(c.check(built)) << c.name;
    }
    EXPECT_EQ(build("runaction"), nullptr) << "an event is no node";
    EXPECT_EQ(EventBase::create("node"), nullptr) << "a node is no event";
}

TEST_F(EventsTest, LoadEventExpandsAttributesAndOffersChildElements) {
    macros::set("word", "hello");
    LogCapture log;
    // The macro is expanded before the attribute reaches the event. The values of the two extra
    // elements are then added in document order, giving "hello+1+2"; the unknown element between
    // them is logged and does not stop the reading.
    EventBase::Pointer note =
        event(R"(<note note="##word##"><extra value="1"/><unknown/><extra value="2"/></note>)");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getParam("note"), "hello+1+2");
    EXPECT_TRUE(log.contains("xml node will not reading. path=[/note/unknown]"));

    EXPECT_EQ(event("<no_such_event/>"), nullptr);
    EXPECT_TRUE(log.contains("Factory say: type [no_such_event] not registred"));
}

// Tags win over a path whatever the order of the attributes. They are followed level by level:
// "1,2" goes to "one" and from there to "deep". A lookup that fails part of the way gives null,
// not the last node reached and not the context.
TEST_F(EventsTest, TargetIsFoundByTagsThenByPathThenIsTheContext) {
    IntrusivePtr<NodeExt_> owner = context(R"(<children>
          <node type="node" name="one" tag="1"><children><node type="node" name="deep" tag="2"/></children></node>
          <node type="node" name="a"><children><node type="node" name="b"/></children></node>
        </children>)");
    struct Case {
        const char* xml;
        const char* target; // node name, or null for none
    };
    const Case cases[] = {
        {R"(<note targettags="1,2"/>)", "deep"},
        {R"(<note target="a/b"/>)", "b"},
        {R"(<note target="a" targettags="1,2"/>)", "deep"},
        {R"(<note targettags="1" target="a"/>)", "one"},
        {R"(<note/>)", "context"},
        {R"(<note target="a/missing"/>)", nullptr},
        {R"(<note targettags="1,7"/>)", nullptr},
    };
    for (const Case& c : cases) {
        EventBase::Pointer note = event(c.xml);
        Node* target = note->getTarget(owner);
        if (c.target) {
            ASSERT_NE(target, nullptr) << c.xml;
            EXPECT_EQ(target->getName(), c.target) << c.xml;
        } else {
            EXPECT_EQ(target, nullptr) << c.xml;
        }
    }
    EventBase::Pointer twice = event("<note/>");
    // Setting the parameter again adds to the list, so two calls with one tag each equal a single
    // "1,2".
    twice->setParam("targettags", "1");
    twice->setParam("targettags", "2");
    EXPECT_EQ(twice->getTagsToTarget(), (std::vector<int>{1, 2}));
    EXPECT_EQ(twice->getTarget(owner)->getName(), "deep");
}

// The first note takes the context out of the scene, which drops the last outside reference in the
// middle of the list. runEvent has to keep the context alive until the second note has run.
TEST_F(EventsTest, ListRunsToItsEndWhenAnEventDropsTheContext) {
    IntrusivePtr<NodeExt_> owner = context(R"(<events><list name="leave">
          <note note="first" detach="yes"/><note note="second"/>
        </list></events>)");
    // A counted pointer here would itself keep the context alive and hide the problem; the raw one
    // is not used after runEvent returns.
    NodeExt_* raw = owner;
    owner = nullptr; // the scene holds the only reference now
    EXPECT_TRUE(raw->runEvent("leave"));
    EXPECT_EQ(notes(), (Strings{"first@context", "second@context"}));
}

} // namespace
} // namespace sw::test
