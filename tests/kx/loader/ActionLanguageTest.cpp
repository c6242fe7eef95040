/*
 * Checks the text form of actions, such as "MoveTo[0.5,10,20]", by loading it with load_action and
 * looking at the result. Most tests of valid text compare the duration, and many also run the
 * action on a node in the running scene and inspect the node's final state. Faulty text is judged
 * by the captured log together with what the loader still returns, which may be null, a container
 * without the bad member, or an action with default arguments. Animations are tested with a frame
 * lookup that records the requested names, so no image files are needed.
 */
#include "loadxml/xmlLoader.h"

#include "actions/Animate.h"
#include "actions/Repeat.h"
#include "actions/Sequence.h"
#include "kx/properties/LoaderFixture.h"
#include "loadxml/ActionEnable.h"
#include "media/Animation.h"
#include "media/SpriteFrame.h"
#include "nodes/Sprite.h"
#include "support/LogCapture.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <functional>

namespace sw::test {
namespace {

using xmlLoader::load_action;

class ActionLanguage : public LoaderTest {
protected:
    // Runs the action on a fresh node in the running scene until it is over.
    IntrusivePtr<Node> runToEnd(const ActionPointer& action, const std::function<void(Node&)>& setup = {}) {
        IntrusivePtr<Node> node = Node::create();
        // Setup comes before runAction because relative actions such as MoveBy start from the
        // state the node has when they begin.
        if (setup) {
            setup(*node);
        }
        runningScene()->addChild(node);
        node->runAction(action);
        // The duration is counted in sixtieths of a second, so 0.5 gives 32 steps. The 2 extra
        // steps make up for the fraction cut off by the cast and give actions of zero duration
        // time to run.
        step(int(action->getDuration() * 60) + 2);
        // The node is still in the scene unless the action removed it, so the caller takes it out.
        // The returned pointer keeps it alive after RemoveSelf.
        return node;
    }
};

void expectPoint(const Point& actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, 1e-4);
    EXPECT_NEAR(actual.y, y, 1e-4);
}

// One row of a table: the action text, its expected duration in seconds, a check on the node after
// the run, and an optional setup before it. An empty setup is skipped by runToEnd.
struct ActionCase {
    const char* text;
    float duration;
    std::function<void(const Node&)> check;
    std::function<void(Node&)> setup = {};
};

// Shared by the easing rows: whatever the curve does on the way, the move has to end exactly on
// its target.
const auto kAtTen = [](const Node& n) { expectPoint(n.getPosition(), 10, 0); };

// Start values are chosen so that absolute and relative actions give different results: MoveBy
// from (5, 1) by (10, 20) ends at (15, 21). TintBy starts from white, so -255, 0 and -127 give 0,
// 255 and 128. In the long nested row the Spawn lasts as long as its longer member, 0.5, and the
// Repeat takes 2 times 0.2, which makes 0.9; x is 5 plus 4 steps of 1. The last rows show that
// whitespace is ignored and that surplus arguments are accepted without a log message.
const ActionCase kActionCases[] = {
    {"DelayTime[0.5]", 0.5f, [](const Node& n) { expectPoint(n.getPosition(), 0, 0); }},
    {"MoveTo[0.5,10,20]", 0.5f, [](const Node& n) { expectPoint(n.getPosition(), 10, 20); }},
    {"MoveBy[0.5,10,20]", 0.5f, [](const Node& n) { expectPoint(n.getPosition(), 15, 21); },
     [](Node& n) { n.setPosition(5, 1); }},
    {"ScaleTo[0.5,2,3]", 0.5f,
     [](const Node& n) {
         // The node starts at scale 4, so reaching (2, 3) shows that the arguments are targets and
         // not factors.
         expectPoint({n.getScaleX(), n.getScaleY()}, 2, 3);
     },
     [](Node& n) { n.setScale(4); }},
    {"ScaleBy[0.5,2,3]", 0.5f,
     [](const Node& n) {
         // Here the arguments are factors: a start scale of 2 times 2 and 3 gives 4 and 6.
         expectPoint({n.getScaleX(), n.getScaleY()}, 4, 6);
     },
     [](Node& n) { n.setScale(2); }},
    {"SkewTo[0.5,10,20]", 0.5f,
     [](const Node& n) {
         expectPoint({n.getSkewX(), n.getSkewY()}, 10, 20);
     }},
    {"SkewBy[0.5,10,20]", 0.5f,
     [](const Node& n) {
         // Skew is added, not multiplied: 5 plus 10 on x, and 0 plus 20 on y.
         expectPoint({n.getSkewX(), n.getSkewY()}, 15, 20);
     },
     [](Node& n) { n.setSkewX(5); }},
    {"RotateTo[0.5,90]", 0.5f, [](const Node& n) { EXPECT_NEAR(n.getRotation(), 90, 1e-4); }},
    {"RotateBy[0.5,45]", 0.5f, [](const Node& n) { EXPECT_NEAR(n.getRotation(), 55, 1e-4); },
     [](Node& n) { n.setRotation(10); }},
    {"JumpTo[0.5,10,20,30,2]", 0.5f, [](const Node& n) { expectPoint(n.getPosition(), 10, 20); }},
    {"JumpBy[0.5,10,20,30,2]", 0.5f, [](const Node& n) { expectPoint(n.getPosition(), 11, 20); },
     [](Node& n) { n.setPosition(1, 0); }},
    {"Blink[1,3]", 1, [](const Node& n) { EXPECT_TRUE(n.isVisible()); }},
    {"FadeTo[0.5,128]", 0.5f, [](const Node& n) { EXPECT_EQ(n.getOpacity(), 128); }},
    {"FadeIn[0.5]", 0.5f, [](const Node& n) { EXPECT_EQ(n.getOpacity(), 255); },
     [](Node& n) { n.setOpacity(0); }},
    {"FadeOut[0.5]", 0.5f, [](const Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
    {"TintTo[0.5,255,0,128]", 0.5f, [](const Node& n) { EXPECT_EQ(n.getColor(), Color3B(255, 0, 128)); }},
    {"TintBy[0.5,-255,0,-127]", 0.5f, [](const Node& n) { EXPECT_EQ(n.getColor(), Color3B(0, 255, 128)); }},
    {"Sequence[MoveBy[0.25,10,0],MoveBy[0.25,0,5]]", 0.5f,
     [](const Node& n) { expectPoint(n.getPosition(), 10, 5); }},
    {"Spawn[MoveBy[0.5,10,0],FadeTo[0.25,0]]", 0.5f,
     [](const Node& n) {
         expectPoint(n.getPosition(), 10, 0);
         // The fade is half as long as the move, so its result has to hold until the Spawn ends.
         EXPECT_EQ(n.getOpacity(), 0);
     }},
    {"Repeat[MoveBy[0.25,10,0],3]", 0.75f, [](const Node& n) { expectPoint(n.getPosition(), 30, 0); }},
    {"Sequence[Spawn[MoveBy[0.25,5,0],DelayTime[0.5]],Repeat[Sequence[MoveBy[0.1,1,0],MoveBy[0.1,1,0]],2]]",
     0.9f, [](const Node& n) { expectPoint(n.getPosition(), 9, 0); }},
    {"EaseIn[MoveTo[0.5,10,0],2]", 0.5f, kAtTen},
    {"EaseOut[MoveTo[0.5,10,0],2]", 0.5f, kAtTen},
    {"EaseInOut[MoveTo[0.5,10,0],2]", 0.5f, kAtTen},
    {"BounceIn[MoveTo[0.5,10,0]]", 0.5f, kAtTen},
    {"BounceOut[MoveTo[0.5,10,0]]", 0.5f, kAtTen},
    {"BounceInOut[MoveTo[0.5,10,0]]", 0.5f, kAtTen},
    {"BackIn[MoveTo[0.5,10,0]]", 0.5f, kAtTen},
    {"BackOut[MoveTo[0.5,10,0]]", 0.5f, kAtTen},
    {"BackInOut[MoveTo[0.5,10,0]]", 0.5f, kAtTen},
    {"SineIn[MoveTo[0.5,10,0]]", 0.5f, kAtTen},
    {"SineOut[MoveTo[0.5,10,0]]", 0.5f, kAtTen},
    {"SineInOut[MoveTo[0.5,10,0]]", 0.5f, kAtTen},
    {"Hide[]", 0, [](const Node& n) { EXPECT_FALSE(n.isVisible()); }},
    {"Show[]", 0, [](const Node& n) { EXPECT_TRUE(n.isVisible()); }, [](Node& n) { n.setVisible(false); }},
    {"RemoveSelf[]", 0, [](const Node& n) { EXPECT_EQ(n.getParent(), nullptr); }},
    {" Sequence [\n\tMoveBy[ 0.25 , 10, 0 ],\r\n DelayTime[0.25] ] ", 0.5f, kAtTen},
    {"DelayTime[0.5,7,8]", 0.5f, [](const Node& n) { expectPoint(n.getPosition(), 0, 0); }},
    {"MoveTo[0.5,frame:0.5x0.5,4]", 0.5f, [](const Node& n) { expectPoint(n.getPosition(), 0, 4); }},
};

class ActionByName : public ActionLanguage, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionByName, BuildsAndRunsTheNamedAction) {
    const ActionCase& c = GetParam();
    // The capture begins before loading, since a valid text must not log anything.
    LogCapture log;
    ActionPointer action = load_action(c.text);
    ASSERT_NE(action, nullptr) << c.text;
    // The streamed part is evaluated only if the check fails, and then there is at least one line,
    // so front() is never called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_FLOAT_EQ(action->getDuration(), c.duration);
    IntrusivePtr<Node> node = runToEnd(action, c.setup);
    c.check(*node);
    node->removeFromParent();
}

// Without a name generator the cases are named by their index, so a row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, ActionByName, ::testing::ValuesIn(kActionCases));

TEST_F(ActionLanguage, TextIsMacroExpandedBeforeItIsRead) {
    xmlLoader::macros::set("dur", "0.5");
    // A macro's value may itself hold a macro. The text below becomes
    // "Sequence[MoveBy[0.5,10,0],DelayTime[0.5]]", which lasts 1 second.
    xmlLoader::macros::set("move", "MoveBy[##dur##,10,0]");
    ActionPointer action = load_action("Sequence[##move##,DelayTime[##dur##]]");
    ASSERT_NE(action, nullptr);
    EXPECT_FLOAT_EQ(action->getDuration(), 1);
    kAtTen(*runToEnd(action));
}

TEST_F(ActionLanguage, RandomRangesAreDrawnWhenTheActionIsBuilt) {
    seedRandomness(5);
    // Both start values lie outside 0.2..0.4 on the far side, so the first draw replaces them.
    float shortest = 1;
    float longest = 0;
    for (int i = 0; i < 40; ++i) {
        ActionPointer fade = load_action("FadeTo[0.2..0.4,128]");
        ASSERT_NE(fade, nullptr);
        shortest = std::min(shortest, fade->getDuration());
        longest = std::max(longest, fade->getDuration());
        auto* repeat = dynamic_cast<Repeat*>(load_action("Repeat[DelayTime[0.1],2..5]").ptr());
        ASSERT_NE(repeat, nullptr);
        EXPECT_GE(repeat->getTimes(), 2);
        EXPECT_LE(repeat->getTimes(), 5);
    }
    EXPECT_GE(shortest, 0.2f);
    EXPECT_LE(longest, 0.4f);
    // At least two of the 40 draws have to differ, so the range is drawn anew for each load and
    // not fixed to one end.
    EXPECT_LT(shortest, longest);
}

// A range with its ends swapped is logged but still yields an action. The integer range 4..2 also
// logs a failed bounds check, and its result has to stay within 2 to 4.
TEST_F(ActionLanguage, ReversedRangesAreContentErrors) {
    seedRandomness(1);
    {
        LogCapture log;
        EXPECT_NE(load_action("DelayTime[2..1]"), nullptr);
        EXPECT_TRUE(log.contains("l <= r"));
    }
    // A separate capture for the second text, so that the "l <= r" logged by the first cannot
    // satisfy this check.
    LogCapture log;
    auto* repeat = dynamic_cast<Repeat*>(load_action("Repeat[DelayTime[1],4..2]").ptr());
    ASSERT_NE(repeat, nullptr);
    EXPECT_TRUE(log.contains("l <= r"));
    EXPECT_TRUE(log.contains("v >= l && v <= r"));
    EXPECT_GE(repeat->getTimes(), 2);
    EXPECT_LE(repeat->getTimes(), 4);
}

// A container needs members with an end, so a RepeatForever or a member that fails to load is
// dropped with a log message while the rest is kept. In the Spawn, the inner RepeatForever already
// fails because Hide has no duration to repeat. The remaining DelayTime gives the duration of 1 in
// each text.
TEST_F(ActionLanguage, MembersThatNeverEndOrFailAreLeftOut) {
    for (const char* text :
         {"Sequence[DelayTime[1],RepeatForever[RotateBy[1,360]]]", "Sequence[DelayTime[1],Missing_member[2]]",
          "Spawn[RepeatForever[Hide[]],DelayTime[1]]"}) {
        LogCapture log;
        ActionPointer action = load_action(text);
        ASSERT_NE(action, nullptr) << text;
        EXPECT_FLOAT_EQ(action->getDuration(), 1) << text;
        EXPECT_FALSE(log.lines().empty()) << text;
    }
    auto* sequence =
        dynamic_cast<Sequence*>(load_action("Sequence[DelayTime[1],RepeatForever[RotateBy[1,360]]]").ptr());
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->getActions().size(), 1u);
}

TEST_F(ActionLanguage, RepeatForeverRepeatsAnIntervalAction) {
    ActionPointer action = load_action("RepeatForever[RotateBy[1,360]]");
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->isFinite());
    // Repeating and easing both need an inner action with a fixed duration above zero. Show, Hide
    // and RemoveSelf are instant and a nested RepeatForever has no end, so the outer action is
    // null as well.
    for (const char* text : {"RepeatForever[Show[]]", "RepeatForever[RepeatForever[DelayTime[1]]]",
                             "EaseIn[Hide[],2]", "BackOut[RemoveSelf[]]"}) {
        LogCapture log;
        EXPECT_EQ(load_action(text), nullptr) << text;
        EXPECT_TRUE(log.contains("needs an action of fixed duration")) << text;
    }
}

// The name is what stands before the opening bracket, so "Show" without brackets is logged with an
// empty name. Names are case-sensitive, and the log repeats the whole action text.
TEST_F(ActionLanguage, UnknownNamesGiveNoAction) {
    struct UnknownCase {
        const char* text;
        const char* logged;
    };
    const UnknownCase cases[] = {
        {"Show", "undefinited action type [] \naction string: \nShow"},
        {"show_lower[]", "undefinited action type [show_lower] \naction string: \nshow_lower[]"},
        {"Explode_unknown[1,2]",
         "undefinited action type [Explode_unknown] \naction string: \nExplode_unknown[1,2]"},
        {"Sequence[]", "undefinited action type [] \naction string: \n"},
    };
    for (const UnknownCase& c : cases) {
        LogCapture log;
        ActionPointer action = load_action(c.text);
        // Empty brackets still count as one member with empty text. That member fails and is
        // logged, but the Sequence around it survives with duration 0.
        if (std::string(c.text) == "Sequence[]") {
            ASSERT_NE(action, nullptr) << "an empty sequence, its one member unknown";
            EXPECT_FLOAT_EQ(action->getDuration(), 0);
        } else {
            EXPECT_EQ(action, nullptr) << c.text;
        }
        EXPECT_TRUE(log.contains(c.logged)) << c.text;
    }
    EXPECT_EQ(load_action(""), nullptr);
}

// A missing argument is logged and replaced by a default that depends on the action: 0 for a
// coordinate or opacity, 1 for a scale or a repeat count. The start values differ from the
// defaults where a leftover could be mistaken for one, as with MoveTo from (3, 3) ending at y = 0.
TEST_F(ActionLanguage, MissingArgumentsAreContentErrorsWithDefaults) {
    const ActionCase cases[] = {
        {"MoveTo[0.5,10]", 0.5f, [](const Node& n) { expectPoint(n.getPosition(), 10, 0); },
         [](Node& n) { n.setPosition(3, 3); }},
        {"ScaleTo[0.5]", 0.5f,
         [](const Node& n) {
             expectPoint({n.getScaleX(), n.getScaleY()}, 1, 1);
         },
         [](Node& n) { n.setScale(3); }},
        {"ScaleBy[0.5,2]", 0.5f,
         [](const Node& n) {
             // The missing y factor counts as 1, so y keeps its start scale while x doubles.
             expectPoint({n.getScaleX(), n.getScaleY()}, 2, 1);
         }},
        {"Repeat[MoveBy[0.25,10,0]]", 0.25f, kAtTen},
        {"JumpBy[0.5,10,0,5]", 0.5f, kAtTen},
        {"FadeTo[0.5]", 0.5f, [](const Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        {"EaseIn[MoveTo[0.5,10,0]]", 0.5f, kAtTen},
    };
    for (const ActionCase& c : cases) {
        LogCapture log;
        ActionPointer action = load_action(c.text);
        ASSERT_NE(action, nullptr) << c.text;
        EXPECT_TRUE(log.contains("index < _list.size()")) << c.text;
        EXPECT_TRUE(log.contains("lacks argument")) << c.text;
        EXPECT_FLOAT_EQ(action->getDuration(), c.duration) << c.text;
        IntrusivePtr<Node> node = runToEnd(action, c.setup);
        c.check(*node);
        node->removeFromParent();
    }
    LogCapture log;
    // There is no default for the action to be repeated, so the whole Repeat is null.
    EXPECT_EQ(load_action("Repeat[]"), nullptr);
}

// Nesting is cut off at a limit with a log message, so 200 levels cannot exhaust the stack. A
// missing closing bracket is tolerated: the arguments read up to the end of the text are used.
TEST_F(ActionLanguage, RunawayNestingAndUnclosedBracketsDoNotBreakTheReader) {
    std::string deep;
    for (int i = 0; i < 200; ++i) {
        deep += "Sequence[";
    }
    deep += "DelayTime[1]" + std::string(200, ']');
    LogCapture log;
    load_action(deep);
    EXPECT_TRUE(log.contains("nested deeper than"));

    ActionPointer unclosed = load_action("MoveBy[0.5,10,0");
    ASSERT_NE(unclosed, nullptr);
    kAtTen(*runToEnd(unclosed));
}

// Each action gets one step to take effect before the check. The menu item shows the resulting
// state, while the second node records the property calls it receives and has to see exactly one,
// with the value "no".
TEST_F(ActionLanguage, EnableAndDisableSetTheEnabledProperty) {
    IntrusivePtr<FakeMenuItem> item = FakeMenuItem::create();
    runningScene()->addChild(item);
    item->runAction(load_action("Disable[]"));
    step();
    EXPECT_FALSE(item->isEnabled());
    item->runAction(load_action("Enable[]"));
    step();
    EXPECT_TRUE(item->isEnabled());

    IntrusivePtr<FakeExtendedNode> hooked = FakeExtendedNode::create();
    runningScene()->addChild(hooked);
    hooked->runAction(load_action("Disable[]"));
    step();
    EXPECT_EQ(hooked->calls, std::vector<std::string>{"id53:no"});
    item->removeFromParent();
    hooked->removeFromParent();
}

TEST_F(ActionLanguage, EnableAndDisableReverseIntoEachOther) {
    IntrusivePtr<ActionEnable> enable = ActionEnable::create();
    IntrusivePtr<ActionDisable> disable = ActionDisable::create();
    EXPECT_NE(dynamic_cast<ActionDisable*>(enable->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<ActionEnable*>(disable->reverse()), nullptr);
    ActionPointer enableCopy = enable->clone();
    ActionPointer disableCopy = disable->clone();
    // A clone has to be a new object of the same class, not another reference to the original.
    EXPECT_NE(enableCopy.ptr(), enable.ptr());
    EXPECT_NE(dynamic_cast<ActionEnable*>(enableCopy.ptr()), nullptr);
    EXPECT_NE(dynamic_cast<ActionDisable*>(disableCopy.ptr()), nullptr);
}

// Replaces the frame lookup with one that notes each requested name in order and returns a frame
// on a shared texture. A name containing "missing" yields null, which lets a test place a failure
// anywhere in a list.
class AnimateFrames : public ActionLanguage {
protected:
    void SetUp() override {
        ActionLanguage::SetUp();
        _texture = solidTexture(8, 8);
        xmlLoader::setFrameLookup([this](const std::string& name) -> SpriteFrame* {
            _asked.push_back(name);
            return name.find("missing") == std::string::npos ? SpriteFrame::createWithTexture(_texture)
                                                             : nullptr;
        });
    }
    void TearDown() override {
        // The texture is released before the base class tears down what it was created in.
        _texture = nullptr;
        ActionLanguage::TearDown();
    }

    IntrusivePtr<Texture> _texture;
    std::vector<std::string> _asked;
};

// The names are the lookups expected, in order, and the delay is the action's duration divided by
// their number.
struct FramesCase {
    const char* text;
    std::vector<std::string> names;
    float delay;
};

TEST_F(AnimateFrames, FrameListsAndIndexRanges) {
    // An index goes before the last dot, so "die.v2.png" with 1 gives "die.v201.png", or at the
    // end if there is no dot. Indexes are padded with zeros to the width of the largest one in the
    // list: 8:10 gives 08, 09, 10, but 3:1 gives 3, 2, 1. A colon range includes both ends and may
    // run downwards, and a folder is put in front of each name.
    const FramesCase cases[] = {
        {"Animate[0.8,[folder:units/archer/,frames:a1.png,a2.png,a3.png]]",
         {"units/archer/a1.png", "units/archer/a2.png", "units/archer/a3.png"},
         0.8f / 3},
        {"Animate[1,[indexes:fx_.png,8:10]]", {"fx_08.png", "fx_09.png", "fx_10.png"}, 1.f / 3},
        {"Animate[1.2,[indexes:run_.png,1:12]]",
         {"run_01.png", "run_02.png", "run_03.png", "run_04.png", "run_05.png", "run_06.png", "run_07.png",
          "run_08.png", "run_09.png", "run_10.png", "run_11.png", "run_12.png"},
         0.1f},
        {"Animate[0.3,[indexes:run_.png,3:1]]", {"run_3.png", "run_2.png", "run_1.png"}, 0.1f},
        {"Animate[0.3,[indexes:die.v2.png,1,3,10]]", {"die.v201.png", "die.v203.png", "die.v210.png"}, 0.1f},
        {"Animate[0.2,[indexes:hit.png,10,3]]", {"hit10.png", "hit03.png"}, 0.1f},
        {"Animate[0.2,[folder:fx/,indexes:spark,1:2]]", {"fx/spark1", "fx/spark2"}, 0.1f},
        {"Animate[0.5,frames:one.png]", {"one.png"}, 0.5f},
        {"Animate[0.5,[frames:one.png]]", {"one.png"}, 0.5f},
    };
    for (const FramesCase& c : cases) {
        // The list grows with each lookup, so names from the previous case would otherwise fail
        // the comparison.
        _asked.clear();
        ActionPointer action = load_action(c.text);
        auto* animate = dynamic_cast<Animate*>(action.ptr());
        ASSERT_NE(animate, nullptr) << c.text;
        EXPECT_EQ(_asked, c.names) << c.text;
        EXPECT_EQ(animate->getAnimation()->getFrames().size(), c.names.size());
        EXPECT_FLOAT_EQ(animate->getAnimation()->getDelayPerUnit(), c.delay) << c.text;
        EXPECT_EQ(animate->getAnimation()->getLoops(), 1u);
    }
}

TEST_F(AnimateFrames, AFrameThatCannotBeFoundCancelsTheAnimation) {
    LogCapture log;
    EXPECT_EQ(load_action("Animate[1,[frames:a.png,missing_b.png,c.png]]"), nullptr);
    EXPECT_TRUE(log.contains("cannot create animation. Path [missing_b.png]."));
    // Loading stops at the first frame not found, so c.png is never requested.
    EXPECT_EQ(_asked, (std::vector<std::string>{"a.png", "missing_b.png"}));
}

TEST_F(AnimateFrames, BadFrameListsAreContentErrors) {
    struct BadCase {
        const char* text;
        const char* logged;
    };
    const BadCase cases[] = {
        {"Animate[1,[a.png,b.png]]", ": 0"},
        {"Animate[1,[folder:fx/]]", ": 0"},
        {"Animate[1]", "lacks argument 2"},
        {"Animate[1,[indexes:fx_.png]]", "list.size() >= 2"},
        {"Animate[1,[indexes:fx_.png,1:100000]]", "more than 1000 frames"},
    };
    for (const BadCase& c : cases) {
        LogCapture log;
        EXPECT_EQ(load_action(c.text), nullptr) << c.text;
        EXPECT_TRUE(log.contains(c.logged)) << c.text;
    }
    // These lists are rejected before a single frame is looked up. For the range up to 100000 this
    // means the limit is checked before any names are resolved.
    EXPECT_TRUE(_asked.empty());
}

TEST_F(AnimateFrames, PlaysTheFramesOnASprite) {
    ActionPointer action = load_action("Animate[0.5,[frames:a.png,b.png]]");
    ASSERT_NE(action, nullptr);
    auto* animation = static_cast<Animate*>(action.ptr())->getAnimation();
    IntrusivePtr<Sprite> sprite = Sprite::create();
    runningScene()->addChild(sprite);
    sprite->runAction(action);
    // The animation lasts 30 steps, so 40 go past its end. The sprite then has to keep the last
    // frame and not return to an earlier one.
    step(40);
    EXPECT_EQ(sprite->getSpriteFrame(), animation->getFrames().back());
    sprite->removeFromParent();
}

} // namespace
} // namespace sw::test
