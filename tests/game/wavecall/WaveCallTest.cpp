// When a wave icon shows and calls itself, what an early call pays, and where the two
// numbers behind them come from.
#include "game/WaveCall.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/FileUtils.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace sw {
namespace {

// Quarter-second frames add up exactly.
constexpr float kFrame = 0.25f;
// Lies outside the range of frame numbers, which start at 0, so "never" cannot be mistaken for "on
// the very first frame".
constexpr int kNever = -1;

// The bonus is the largest one times the share of the pre-delay still left, rounded down. With 7
// as the largest, 1 s gone and 3 s of pre-delay, 7 * 2/3 = 4.67 gives 4. The share is held between
// 0 and 1, so a negative clock pays no more than the largest bonus.
TEST(EarlyCallBonus, FallsFromTheLargestToNothingOverThePreDelay) {
    // Comparisons with NaN are false, so a clamp written with plain comparisons could let it
    // through to the conversion to int. The last case pins the result to 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int largest;
        float elapsed;
        float preDelay;
        int bonus;
    };
    const Case cases[] = {
        {60, 0, 10, 60},      // the instant the icon appears: all of it
        {60, 2.5f, 10, 45},   //
        {60, 5, 10, 30},      //
        {60, 9.99f, 10, 0},   // 0.06 is floored away
        {60, 10, 10, 0},      // at the pre-delay
        {60, 15, 10, 0},      // after it: clamped, never negative
        {60, -1, 10, 60},     // clamped from below
        {7, 1, 3, 4},         // floor(4.67)
        {0, 0, 10, 0},        //
        {60, 0, 0, 0},        // no pre-delay, no bonus
        {60, 0, 0.001f, 0},   // the pre-delay must lie above 0.001
        {60, 0, 0.0011f, 60}, //
        {60, 0, -5, 0},       //
        {60, nan, 10, 0},     // a clock that is no number has run out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.largest << " after " << c.elapsed << " of " << c.preDelay);
        EXPECT_EQ(earlyCallBonus(c.largest, c.elapsed, c.preDelay), c.bonus);
    }
}

// Frames of kFrame until shown() and until callsItself(); kNever when not within `frames`.
struct Clock {
    // Frame 0 means that the condition held before the icon had been advanced at all.
    int shownAfter = kNever;
    int callsAfter = kNever;
};

// Frame n is looked at before the icon's (n + 1)th advance, so it stands for n * 0.25 s after the
// clock's value on entry. The icon is changed by reference and the count starts again from 0 in
// each call, so for an icon that has already run the result is relative to where it stood.
Clock run(WaveIconTiming& icon, int frames) {
    Clock clock;
    for (int frame = 0; frame <= frames; ++frame) {
        if (clock.shownAfter == kNever && icon.shown()) {
            clock.shownAfter = frame;
        }
        if (clock.callsAfter == kNever && icon.callsItself()) {
            clock.callsAfter = frame;
        }
        icon.advance(kFrame);
    }
    return clock;
}

// The two ends of the pre-delay differ: exactly 0 means the icon never calls itself, while a value
// below 0 means it does so at once. For 0.3 s, frame 1 stands at 0.25 s and is too early, so frame
// 2 at 0.5 s is the first to show and to call.
TEST(WaveIconTiming, ShowsAfterTheShorterOfPreDelayAndCooldownAndCallsItselfAtThePreDelay) {
    struct Case {
        float preDelay;
        float cooldown;
        float showDelay;
        Clock clock; // in quarter seconds
    };
    const Case cases[] = {
        {10, 20, 10, {40, 40}},   // shows after 10 s and calls itself then
        {30, 20, 20, {80, 120}},  // shows after 20 s, calls itself after 30 s
        {0, 20, 0, {0, kNever}},  // shows at once and waits for a call
        {5, 0, 0, {0, 20}},       // no cooldown: callable at once
        {-2, 20, -2, {0, 0}},     // a pre-delay below 0 has run out already
        {0.3f, 20, 0.3f, {2, 2}}, // between frames: the frame after it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pre-delay " << c.preDelay << ", cooldown " << c.cooldown);
        WaveIconTiming icon(c.preDelay, c.cooldown);
        // Read before the clock runs. A negative pre-delay comes back as it was given, -2, and is
        // not raised to 0.
        EXPECT_EQ(icon.showDelay(), c.showDelay);
        EXPECT_EQ(icon.preDelay(), c.preDelay);
        // 200 frames are 50 s, well past the longest pre-delay of 30 s, so kNever in the result is
        // not just a run that stopped too soon.
        const Clock clock = run(icon, 200);
        EXPECT_EQ(clock.shownAfter, c.clock.shownAfter);
        EXPECT_EQ(clock.callsAfter, c.clock.callsAfter);
    }
}

// Making an icon active moves its clock forward to the show delay, and the bonus is worked out
// from that moved clock. Calling early through this path therefore pays less than the seconds
// really waited would suggest.
TEST(WaveIconTiming, MadeActiveItShowsAtOnceAndPaysForTheTimeItSkipped) {
    WaveIconTiming icon(30, 20);
    // Four frames make 1 s, so 29 of the 30 s are left and 60 * 29/30 = 58.
    for (int frame = 0; frame < 4; ++frame) {
        icon.advance(kFrame);
    }
    EXPECT_FALSE(icon.shown());
    EXPECT_EQ(icon.bonus(60), 58);

    icon.setActive();
    EXPECT_TRUE(icon.shown());
    EXPECT_EQ(icon.elapsed(), 20);
    EXPECT_EQ(icon.bonus(60), 20) << "the clock moved to the show delay: a third of the bonus is left";
    EXPECT_FALSE(icon.callsItself());
    // The clock stands at 20 s here, so 40 more frames, or 10 s, bring it to the pre-delay of 30
    // s.
    EXPECT_EQ(run(icon, 100).callsAfter, 40) << "it still calls itself at the pre-delay";

    // The show delay is the shorter of the two, 10 s. After 48 frames the clock reads 12 s, and
    // setActive() must not turn it back to 10.
    WaveIconTiming late(10, 20);
    for (int frame = 0; frame < 48; ++frame) {
        late.advance(kFrame);
    }
    late.setActive();
    EXPECT_EQ(late.elapsed(), 12) << "an icon already past its show delay keeps its clock";
}

// Points the resource root at a temporary directory, so a test reads just the parameter file it
// wrote itself.
class GameParams : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::instance().setResourceRoot(_root.path());
    }
    test::TempDir _root;
};

TEST_F(GameParams, TheLargestBonusIsFoundByElementNameOrByNameAttribute) {
    // Each failure ends in a largest bonus of 0 plus a logged line. A value of 0 in the file gives
    // the same number, so the log is what tells the two apart.
    struct Case {
        const char* what;
        const char* document; // null: no file
        int largest;
        const char* logged; // null: nothing
    };
    const Case cases[] = {
        {"the pack's form",
         R"(<p><max_score_for_start_wave name="max_score_for_start_wave" value="60"/></p>)", 60, nullptr},
        {"by element name", R"(<p><other value="5"/><max_score_for_start_wave value="45"/></p>)", 45,
         nullptr},
        {"by name attribute",
         R"(<p><param name="other" value="5"/><param name="max_score_for_start_wave" value="30"/></p>)", 30,
         nullptr},
        {"the element name wins",
         R"(<p><x name="max_score_for_start_wave" value="1"/><max_score_for_start_wave value="2"/></p>)", 2,
         nullptr},
        {"zero", R"(<p><max_score_for_start_wave value="0"/></p>)", 0, nullptr},
        {"no file", nullptr, 0, "[ini/my_mygameparams.xml] is missing"},
        {"not XML", "<p><max_score", 0, "[ini/my_mygameparams.xml] holds no XML document"},
        {"no such parameter", R"(<p><min_score value="3"/></p>)", 0,
         "has no parameter [max_score_for_start_wave]"},
        {"no value", R"(<p><max_score_for_start_wave/></p>)", 0, "has the value []"},
        {"a fraction", R"(<p><max_score_for_start_wave value="60.5"/></p>)", 0, "has the value [60.5]"},
        {"below zero", R"(<p><max_score_for_start_wave value="-3"/></p>)", 0, "has the value [-3]"},
        {"too large", R"(<p><max_score_for_start_wave value="99999999999"/></p>)", 0,
         "has the value [99999999999]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case keeps the file of the case before it from being found by
        // the "no file" case.
        test::TempDir root;
        FileUtils::instance().setResourceRoot(root.path());
        if (c.document) {
            root.write(kGameParamsFile, c.document);
        }
        test::LogCapture log;
        EXPECT_EQ(readLargestWaveBonus(), c.largest);
        if (c.logged) {
            // The last logged line is printed when the check fails. The empty test comes first
            // because back() on an empty vector is undefined.
            EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "" : log.lines().back());
            EXPECT_TRUE(log.contains(kGameParamsFile)) << "the line names the file";
        } else {
            // The streamed part runs only when the check has failed, and then there is at least
            // one line for front() to return.
            EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        }
    }
}

// Reads the content in the source tree and not the temporary directory, so a change of this value
// in the content has to be matched here.
TEST_F(GameParams, ThePacksParameterFileGivesSixty) {
    FileUtils::instance().setResourceRoot(SW_SOURCE_DIR "/content/");
    test::LogCapture log;
    EXPECT_EQ(readLargestWaveBonus(), 60);
    EXPECT_TRUE(log.lines().empty());
}

// A missing or empty attribute takes the default silently, while text that is not a finite number
// of at least 0 takes it with a logged line. The whole text must be a number: "5s" is refused and
// not read as 5. Zero is a valid cooldown.
TEST(WaveCooldown, TheModesAttributeOrTwentySeconds) {
    struct Case {
        const char* mode;
        float cooldown;
        bool logged;
    };
    const Case cases[] = {
        {R"(<normal wave_cooldown="12.5"/>)", 12.5f, false},
        {R"(<normal wave_cooldown="0"/>)", 0, false},
        {R"(<normal/>)", kDefaultWaveCooldown, false},
        {R"(<normal wave_cooldown=""/>)", kDefaultWaveCooldown, false},
        {R"(<normal wave_cooldown="soon"/>)", kDefaultWaveCooldown, true},
        {R"(<normal wave_cooldown="-1"/>)", kDefaultWaveCooldown, true},
        {R"(<normal wave_cooldown="inf"/>)", kDefaultWaveCooldown, true},
        {R"(<normal wave_cooldown="5s"/>)", kDefaultWaveCooldown, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(c.mode));
        test::LogCapture log;
        EXPECT_EQ(readWaveCooldown(document.document_element(), "ini/maps/my_mylevel3.xml"), c.cooldown);
        EXPECT_EQ(log.contains("[ini/maps/my_mylevel3.xml]: wave_cooldown"), c.logged);
    }
    // A default-constructed pugixml node is a null handle whose attributes read as empty, so it
    // counts as a missing attribute and logs nothing.
    test::LogCapture log;
    EXPECT_EQ(readWaveCooldown(pugi::xml_node(), "ini/maps/my_mylevel3.xml"), kDefaultWaveCooldown)
        << "no mode element at all";
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
} // namespace sw
