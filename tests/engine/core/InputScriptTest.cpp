#include "core/InputScript.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

using Type = InputEvent::Type;

TEST(InputScript, EventsComeOutInTimeOrderWhenDue) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("# comment\n\n3 key back\n1 tap 10 20\n2 wheel 5 6 -1\n", &error)) << error;
    auto first = script.take(1.0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].type, Type::TouchBegan);
    EXPECT_EQ(first[0].location, Point(10, 20));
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
    ASSERT_TRUE(script.parse("1 background\n2 foreground\n", nullptr));
    ASSERT_EQ(script.events().size(), 2u);
    EXPECT_EQ(script.events()[0].event.type, Type::Background);
    EXPECT_EQ(script.events()[1].event.type, Type::Foreground);
    EXPECT_EQ(script.events()[1].time, 2);
    EXPECT_FALSE(script.parse("1 background now", nullptr));
}

TEST(InputScript, DragMovesEvenlyToItsEndPoint) {
    InputScript script;
    ASSERT_TRUE(script.parse("0 drag 100 100 400 100 0.5", nullptr));
    const auto& events = script.events();
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events.front().event.type, Type::TouchBegan);
    EXPECT_EQ(events.back().event.type, Type::TouchEnded);
    EXPECT_EQ(events[events.size() - 2].event.location, Point(400, 100));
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
    };
    for (const auto& [text, expected] : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.parse(text, &error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << text << " -> " << error;
        EXPECT_TRUE(script.events().empty());
    }
}

} // namespace
} // namespace sw
