/*
 * Runs the events that start and stop actions or set properties, built from XML as content would
 * write them. Most tests build a context node with named event lists, fire a list with runEvent
 * and then look at the running actions, the node's state or the log. The others build a single
 * event and execute it on a context directly. Content mistakes such as an unknown target or action
 * are expected to be logged and to leave the nodes alone.
 */
#include "Events.h"

#include "actions/Action.h"
#include "kx/events/EventsFixture.h"
#include "loadxml/xmlHooks.h"
#include "nodes/Label.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace sw::test {
namespace {

using namespace xmlLoader;

class ActionEvents : public EventsTest {
protected:
    // A context with a child "child" and the endless named action "spin".
    IntrusivePtr<NodeExt_> spinner(const std::string& events) {
        // The action never finishes by itself, so a drop in the number of running actions can only
        // come from a stop event. The caller's XML is placed inside the events element.
        return context(R"(<children><node type="node" name="child"/></children>
            <actions><a name="spin" value="RepeatForever[RotateBy[1,360]]"/></actions>
            <events>)" +
                       events + "</events>");
    }
};

// The short elements and the general one with a state attribute must behave alike, so both
// spellings go through the same steps.
TEST_F(ActionEvents, EachRunStartsACopyTaggedByTheNamedActionAndEachStopStopsOne) {
    struct Case {
        const char* run;
        const char* stop;
    };
    const Case cases[] = {
        {R"(<runaction action="spin" target="child"/>)", R"(<stopaction action="spin" target="child"/>)"},
        {R"(<action action="spin" state="run" target="child"/>)",
         R"(<action action="spin" state="stop" target="child"/>)"},
    };
    for (const Case& c : cases) {
        IntrusivePtr<NodeExt_> owner = spinner(std::string(R"(<list name="run">)") + c.run +
                                               R"(</list><list name="stop">)" + c.stop + "</list>");
        Node* child = owner->getChildByName("child");
        // Held by a counted pointer because it serves as the template: its object id is the tag
        // under which its copies are looked up.
        const ActionPointer named = owner->getAction("spin");
        ASSERT_NE(named, nullptr);

        owner->runEvent("run");
        owner->runEvent("run");
        step();
        EXPECT_EQ(child->getNumberOfRunningActions(), 2u) << c.run;
        // Running copies carry the id of the named action as their tag, which is how a stop event
        // can find them without keeping a list.
        Action* copy = child->getActionByTag(named->getObjectId());
        ASSERT_NE(copy, nullptr) << c.run;
        EXPECT_NE(copy, named.ptr());
        EXPECT_EQ(named->getTarget(), nullptr) << "the named action itself never runs";

        // One stop takes away one copy, so the count goes from 2 to 1 and then to 0.
        owner->runEvent("stop");
        EXPECT_EQ(child->getNumberOfRunningActions(), 1u) << c.stop;
        owner->runEvent("stop");
        // This extra stop finds nothing running and has to be harmless.
        owner->runEvent("stop");
        EXPECT_EQ(child->getNumberOfRunningActions(), 0u) << c.stop;
        // Takes this context out of the scene before the next case builds another one with the
        // same name.
        owner->removeFromParent();
    }
}

// The two lookups report separately: when both fail, as in the last case, both messages appear and
// not just the first.
TEST_F(ActionEvents, MissingTargetOrActionIsLoggedAndRunsNothing) {
    struct Case {
        const char* xml;
        bool targetLogged;
        bool actionLogged;
    };
    const Case cases[] = {
        {R"(<runaction action="spin" target="nowhere"/>)", true, false},
        {R"(<runaction action="nothing" target="child"/>)", false, true},
        {R"(<runaction action="nothing" target="nowhere"/>)", true, true},
    };
    for (const Case& c : cases) {
        IntrusivePtr<NodeExt_> owner = spinner(std::string(R"(<list name="run">)") + c.xml + "</list>");
        // Created for each case, so messages from an earlier one cannot satisfy the checks.
        LogCapture log;
        owner->runEvent("run");
        EXPECT_EQ(
            log.contains("EventAction::execute: cannot find target. context: [context], path: [nowhere]"),
            c.targetLogged)
            << c.xml;
        EXPECT_EQ(log.contains("EventAction::execute: cannot find action. context: [context], action name: "
                               "[nothing]"),
                  c.actionLogged)
            << c.xml;
        EXPECT_EQ(owner->getChildByName("child")->getNumberOfRunningActions(), 0u);
        owner->removeFromParent();
    }
}

// For the general action element a missing state is treated like an unknown one: an error is
// logged and nothing runs.
TEST_F(ActionEvents, StateOtherThanRunOrStopIsAContentError) {
    IntrusivePtr<NodeExt_> owner = spinner("");
    for (const char* xml : {R"(<action action="spin" state="jump" target="child"/>)",
                            R"(<action action="spin" target="child"/>)"}) {
        // Starts before the event is built, so the message counts whether it comes from loading or
        // from executing.
        LogCapture log;
        EventBase::Pointer action = event(xml);
        action->execute(owner);
        EXPECT_TRUE(log.contains("_state")) << xml;
        EXPECT_EQ(owner->getChildByName("child")->getNumberOfRunningActions(), 0u) << xml;
    }
    // runaction brings its own state. The attribute is refused and reads back empty, yet the event
    // still runs, on the context itself because no target is given.
    EventBase::Pointer run = event(R"(<runaction action="spin" state="jump"/>)");
    EXPECT_EQ(run->getParam("action"), "spin");
    EXPECT_EQ(run->getParam("state"), "");
    run->execute(owner);
    EXPECT_EQ(owner->getNumberOfRunningActions(), 1u) << "a refused state keeps the class's own";
}

// Unlike stopaction, this needs no action name and clears both copies in a single run.
TEST_F(ActionEvents, StopAllActionStopsEveryActionOfTheTarget) {
    IntrusivePtr<NodeExt_> owner = spinner(R"(<list name="run">
          <runaction action="spin" target="child"/><runaction action="spin" target="child"/>
        </list>
        <list name="stopall"><stopallaction target="child"/></list>
        <list name="astray"><stopallaction target="nowhere"/></list>)");
    owner->runEvent("run");
    owner->runEvent("stopall");
    EXPECT_EQ(owner->getChildByName("child")->getNumberOfRunningActions(), 0u);

    LogCapture log;
    owner->runEvent("astray");
    EXPECT_TRUE(log.contains("EventStopAllAction: no target [nowhere]"));
}

TEST_F(ActionEvents, SetPropertyGoesByNumberOrByNameThroughLinks) {
    // Wraps each text it is given, so the label shows whether the value went through translation
    // on its way.
    setTranslator([](const std::string& text) { return "T(" + text + ")"; });
    // "caption" is no property of the context but a link to "pos" of the node "title", so the
    // value 7x8 set on the context ends up as the title's position.
    IntrusivePtr<NodeExt_> owner = context(R"(<children>
            <node type="node" name="child"/><node type="fake_text" name="label"/><node type="node" name="title"/>
          </children>
          <propertylinks><link name="caption" target="title" property="pos"/></propertylinks>
          <events>
            <list name="move"><setproperty property="pos" value="3x4" target="child"/></list>
            <list name="say"><setproperty property="text" value="hello" target="label"/></list>
            <list name="caption"><setproperty property="caption" value="7x8"/></list>
            <list name="astray"><setproperty property="pos" value="1x1" target="nowhere"/></list>
          </events>)");
    owner->runEvent("move");
    EXPECT_EQ(owner->getChildByName("child")->getPosition(), Point(3, 4));
    owner->runEvent("say");
    EXPECT_EQ(dynamic_cast<Label*>(owner->getChildByName("label"))->getString(), "T(hello)");
    owner->runEvent("caption");
    EXPECT_EQ(owner->getChildByName("title")->getPosition(), Point(7, 8));

    LogCapture log;
    owner->runEvent("astray");
    EXPECT_TRUE(log.contains("EventSetProperty: no target [nowhere]"));
}

// Asking this event for a parameter is a programming error that ends the process, not a lookup
// that gives an empty string.
TEST_F(ActionEvents, SetPropertyHasNoParametersToRead) {
    EventBase::Pointer set = event(R"(<setproperty property="pos" value="1x2"/>)");
    // The event is built beforehand, so the death can only come from getParam.
    EXPECT_DEATH(set->getParam("value"), "0");
}

} // namespace
} // namespace sw::test
