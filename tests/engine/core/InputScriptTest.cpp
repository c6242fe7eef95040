/*
 * Checks how a text script becomes timed input events and how those reach the game. Parsing turns
 * event lines into events held in time order, and taking them up to a given time hands over those
 * now due. A bad line or an unreadable file makes the call fail with a message and no events. The
 * replay test at the end covers the path from script text through the director's queue to a touch
 * listener.
 */
#include "core/InputScript.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/Touch.h"
#include "nodes/Scene.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw {
namespace {

using Type = InputEvent::Type;

TEST(InputScript, EventsComeOutInTimeOrderWhenDue) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("# comment\n\n3 key back\n1 tap 10 20\n2 wheel 5 6 -1\n", &error)) << error;
    // The lines are out of time order, so the tap at 1 has to be sorted to the front. Its release
    // is not due yet, so only the press is returned.
    auto first = script.take(1.0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].type, Type::TouchBegan);
    EXPECT_EQ(first[0].location, Point(10, 20));
    // Events already taken do not come again. This yields the tap's release, due between 1 and 2,
    // and the wheel at exactly 2: an event is due once its time is reached.
    auto next = script.take(2.0);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].type, Type::TouchEnded); // a tap releases a little later
    EXPECT_EQ(next[1].type, Type::Wheel);
    EXPECT_EQ(next[1].wheelSteps, -1);
    auto last = script.take(10);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].key, KeyCode::Back);
    EXPECT_EQ(last[1].type, Type::KeyReleased);
    EXPECT_TRUE(script.finished());
}

TEST(InputScript, BackgroundAndForegroundAreTimedEvents) {
    InputScript script;
    // The error pointer may be null when the caller wants no message.
    ASSERT_TRUE(script.parse("1 background\n2 foreground\n", nullptr));
    ASSERT_EQ(script.events().size(), 2u);
    EXPECT_EQ(script.events()[0].event.type, Type::Background);
    EXPECT_EQ(script.events()[1].event.type, Type::Foreground);
    EXPECT_EQ(script.events()[1].time, 2);
    // These events take no arguments, so a trailing word makes the line invalid.
    EXPECT_FALSE(script.parse("1 background now", nullptr));
}

TEST(InputScript, DragMovesEvenlyToItsEndPoint) {
    InputScript script;
    ASSERT_TRUE(script.parse("0 drag 100 100 400 100 0.5", nullptr));
    const auto& events = script.events();
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events.front().event.type, Type::TouchBegan);
    EXPECT_EQ(events.back().event.type, Type::TouchEnded);
    // The event before the release is a move already on the end point, so the finger arrives
    // before it lifts.
    EXPECT_EQ(events[events.size() - 2].event.location, Point(400, 100));
    // Covers just the moves. The comparison reaches back to the press at index 0, so even the
    // first move must have left x 100.
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i].event.type, Type::TouchMoved);
        EXPECT_GT(events[i].event.location.x, events[i - 1].event.location.x);
    }
}

TEST(InputScript, BadLinesNameTheirLineNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"1 tap 10", "line 1"},
        {"1 tap 1 2\nx tap 1 2", "line 2: bad time"},
        {"1 tap 1 2\n\n2 jump 1 2", "line 3: unknown event"},
        {"1 key escape", "line 1"},
        {"1 drag 0 0 1 1 0", "line 1"},
        {"1 wheel 1 2 3 4", "line 1"},
        {"-1 tap 1 2", "line 1: bad time"},
        // No frame ever reaches these times.
        {"1 tap 1 2\ninf tap 1 2", "line 2: bad time"},
        {"nan key back", "line 1: bad time"},
        {"-inf key back", "line 1: bad time"},
        {"1 tap 1 2\n# fine\ninfinity wheel 1 2 3", "line 3: bad time"},
        {"1e400 key back", "line 1: bad time"},
        // A '#' ends the line, so what it hides cannot complete an event.
        {"1 tap 10 # 20", "line 1: expected: TIME tap X Y"},
        {"# 1 tap 1 2\n#\n 2 drag 1 1 2 2 #0.5", "line 3"},
    };
    for (const auto& [text, expected] : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.parse(text, &error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << text << " -> " << error;
        // Good lines before the bad one are not kept either.
        EXPECT_TRUE(script.events().empty());
    }
}

TEST(InputScript, CommentsMayFollowAnEventOnItsLine) {
    // The runner's documented example, comments at the ends of lines included.
    const char* text = "# a scripted visit\n"
                       "2.5 tap 683 384\n"
                       "3 drag 100 100 400 100 0.5   # from, to, duration\n"
                       "4 key back#no space needed\n"
                       "   # an indented comment\n"
                       "5 wheel 683 384 -1\n"
                       "6 background        # the application leaves for the background\n"
                       "8 foreground        # and comes back\n";
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse(text, &error)) << error;
    std::vector<Type> kinds;
    // Runs of one type are folded into a single entry, since the drag yields several moves and
    // their number does not matter here.
    for (const ScriptedEvent& e : script.events()) {
        if (kinds.empty() || kinds.back() != e.event.type) {
            kinds.push_back(e.event.type);
        }
    }
    const std::vector<Type> expected = {
        Type::TouchBegan, Type::TouchEnded,  Type::TouchBegan, Type::TouchMoved, Type::TouchEnded,
        Type::KeyPressed, Type::KeyReleased, Type::Wheel,      Type::Background, Type::Foreground};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(script.events().back().time, 8);
}

TEST(InputScript, AFileThatCannotBeReadIsAnErrorNamingIt) {
    test::TempDir dir;
    const std::string good = dir.write("good.txt", "1 tap 1 2 # hello\n");
    const std::string bad = dir.write("bad.txt", "1 tap 1 2\n2 key escape\n");
    const std::string folder = dir.path() + "scripts/";
    // Writing a file inside makes the folder path name an existing directory instead of a missing
    // one.
    dir.write("scripts/inside.txt", "1 tap 1 2\n");
    const struct {
        std::string path;
        const char* expected;
    } cases[] = {
        {folder, "is a directory"},
        {dir.path() + "missing.txt", "cannot be opened"},
        {bad, "line 2"},
    };
    for (const auto& c : cases) {
        InputScript script;
        // Fills the script first, so the empty check below shows that a failed load also discards
        // earlier events.
        ASSERT_TRUE(script.parse("0 key back", nullptr));
        std::string error;
        EXPECT_FALSE(script.loadFile(c.path, &error)) << c.path;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_TRUE(script.events().empty()) << c.path;
    }
    InputScript script;
    std::string error;
    EXPECT_TRUE(script.loadFile(good, &error)) << error;
    EXPECT_EQ(script.events().size(), 2u);
}

TEST(InputScript, ADragOfAbsurdLengthStillEndsWithBoundedMoves) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("0 drag 0 0 10 0 1e30", &error)) << error;
    // The limit is 216002 events: 60 x 60 x 60 = 216000 moves, plus the press and the release.
    EXPECT_LE(script.events().size(), 60u * 60 * 60 + 2);
    EXPECT_EQ(script.events().back().event.type, Type::TouchEnded);
    EXPECT_EQ(script.events().back().event.location, Point(10, 0));
}

// A test replays a script the way the runner does: each frame, the events due by the game
// time go into the director's queue.
class InputScriptReplay : public test::EngineTest {
protected:
    // Runs frames of 1/60 s for the given game time. Due events are queued before the frame's
    // step, and the counter rises after it, so callbacks read the index of the frame in which
    // their event fell due, starting at 0.
    void replay(InputScript& script, double seconds) {
        const float dt = 1.f / 60;
        for (double time = 0; time < seconds; time += dt) {
            for (const InputEvent& e : script.take(time)) {
                director()->queueInput(e);
            }
            step(1, dt);
            ++frame;
        }
    }

    int frame = 0;
};

TEST_F(InputScriptReplay, ATapPressesAndReleasesInDifferentFramesWhereTheScriptSays) {
    std::vector<std::string> seen;
    auto* listener = TouchListener::create();
    listener->onTouchBegan = [&](Touch* touch) {
        seen.push_back("began " + std::to_string(frame) + " " + std::to_string(int(touch->getLocation().x)));
        return true;
    };
    listener->onTouchMoved = [&](Touch*) {
        // Only the first of a run of moves is logged, so the expected list need not count them.
        if (seen.empty() || !seen.back().starts_with("moved")) {
            seen.push_back("moved");
        }
    };
    listener->onTouchEnded = [&](Touch* touch) {
        seen.push_back("ended " + std::to_string(frame) + " " + std::to_string(int(touch->getLocation().x)));
    };
    director()->getEventDispatcher()->addListenerForNode(listener, runningScene());

    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("0.5 tap 100 200   # press\n1 drag 10 10 70 10 0.25\n", &error)) << error;
    replay(script, 2);
    // 0.5 s is frame 30; the release follows three frames later; the drag ends at 70.
    const std::vector<std::string> expected = {"began 30 100", "ended 33 100", "began 60 10", "moved",
                                               "ended 78 70"};
    // The drag lasts 0.25 s, which is 15 frames from frame 60. Its release at 78 is three frames
    // after frame 75, the same gap as between the tap's press at 30 and release at 33.
    EXPECT_EQ(seen, expected);
}

} // namespace
} // namespace sw
