/*
 * Pins the small text grammar for points and the formats built on it: sizes, rectangles and
 * stretch rules. Prefixes place a point relative to the design size, and numbers may be random
 * ranges. The results therefore depend on two pieces of shared state, the cached design size and
 * the seeded random generator, which the tests set before reading.
 */
#include "common.h"

#include "core/Director.h"
#include "support/EngineTest.h"
#include "system/Random.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

class DesignSized : public test::EngineTest {
protected:
    // Set in the constructor because gtest runs it before SetUp, so the sizes are in place by the
    // time the engine is prepared.
    DesignSized() { _frameSize = _designSize = Size(1024, 768); }
};

TEST_F(DesignSized, PointPrefixesPlaceAgainstTheDesignSize) {
    // Edge prefixes add: righttop with -10x-10 is 1024 - 10 and 768 - 10. The frame prefix
    // multiplies, and nested prefixes work from the inside out, so frame:right:1x2 gives (1 +
    // 1024) * 1024 and 2 * 768. An add part comes after the scaling. An unknown prefix, or one
    // behind a space, spoils the x number, which reads as 0 while y survives.
    const std::pair<const char*, Point> cases[] = {
        {"frame:0.5x0.5", {512, 384}},
        {"righttop:-10x-10", {1014, 758}},
        {"halfbottom:0x20", {512, 20}},
        {"frame:0.5x0.5add:10x-5", {522, 379}},
        {"right:-20x5", {1004, 5}},
        {"top:5x-20", {5, 748}},
        {"halftop:1x-1", {513, 767}},
        {"lefthalf:3x4", {3, 388}},
        {"righthalf:-3x4", {1021, 388}},
        {"12.5x-3", {12.5f, -3}},
        {"x7", {0, 7}},
        {"7x", {7, 0}},
        {"2", {0, 0}},
        {"", {0, 0}},
        {"left:5x5", {0, 5}},
        {" frame:1x1", {0, 1}},
        {"frame:right:1x2", {1024 * 1025, 1536}},
        {"10x10add:1x1add:2x2", {13, 13}},
        {"add:4x5", {4, 5}},
        {"frame:", {0, 0}},
    };
    for (const auto& [text, point] : cases) {
        SCOPED_TRACE(text);
        const Point got = strToPoint(text);
        EXPECT_FLOAT_EQ(got.x, point.x);
        EXPECT_FLOAT_EQ(got.y, point.y);
    }
}

TEST_F(DesignSized, EachCoordinateMayBeARandomRange) {
    seedRandomness(3);
    for (int i = 0; i < 20; ++i) {
        const Point p = strToPoint("100..200x50");
        EXPECT_GE(p.x, 100.f);
        EXPECT_LE(p.x, 200.f);
        EXPECT_FLOAT_EQ(p.y, 50.f);
    }
}

TEST_F(DesignSized, RandomRangesDrawOffsetFirstThenXThenY) {
    seedRandomness(9);
    // Records the three draws that follow this seed; seeding again with 9 lets the parser use the
    // same ones.
    const float u1 = random01();
    const float u2 = random01();
    const float u3 = random01();
    seedRandomness(9);
    const Point p = strToPoint("1..2x3..4add:5..6x0");
    // The offset behind add: consumes the first draw, before x and y take theirs. Each range is 1
    // wide, so a draw is simply added to the lower bound.
    EXPECT_FLOAT_EQ(p.x, (1 + u2) + (5 + u1));
    EXPECT_FLOAT_EQ(p.y, 3 + u3);
}

TEST_F(DesignSized, SizesAndRectsReadThroughThePointGrammar) {
    EXPECT_EQ(strToSize("frame:1x0.5"), Size(1024, 384));
    EXPECT_EQ(strToRect("frame:0.5x0,10x20"), Rect(512, 0, 10, 20));
    // A missing size part gives zero width and height, and a third part, as in the next line, is
    // ignored.
    EXPECT_EQ(strToRect("5x6"), Rect(5, 6, 0, 0));
    EXPECT_EQ(strToRect("1x2,3x4,9x9"), Rect(1, 2, 3, 4));
    EXPECT_EQ(strToRect(""), Rect());
    EXPECT_EQ(strToRect(rectToStr(Rect(1.5f, 2, 30, 40.25f))), Rect(1.5f, 2, 30, 40.25f));
}

// One range is drawn once and shared by both axes; separate draws would almost surely differ and
// distort the shape.
TEST_F(DesignSized, StrechMaxAndMinGiveBothAxesOneDraw) {
    seedRandomness(4);
    const Strech s = strToStrech("10x10:xy[max:1..3,min:0.1..0.5]");
    EXPECT_EQ(s.maxx, s.maxy);
    EXPECT_EQ(s.minx, s.miny);
    EXPECT_GE(s.maxx, 1.f);
    EXPECT_LE(s.maxx, 3.f);
}

TEST_F(DesignSized, DesignSizeIsReadOnceUntilTheCacheIsReset) {
    EXPECT_EQ(strToPoint("righttop:0x0"), Point(1024, 768));
    director()->setDesignResolutionSize(1366, 768, ResolutionPolicy::ShowAll);
    // Still the old width: the parser keeps the size it read first, so code that changes the
    // resolution must also call resetDesignSizeCache().
    EXPECT_EQ(strToPoint("righttop:0x0"), Point(1024, 768));
    resetDesignSizeCache();
    EXPECT_EQ(strToPoint("righttop:0x0"), Point(1366, 768));
}

TEST_F(DesignSized, StrechReadsSizeModeAndClamps) {
    struct Case {
        const char* text;
        Strech::Mode mode;
        Size size;
        float maxx, maxy, minx, miny;
    };
    // Without a colon the size is not read at all, whereas an unknown mode keeps the size and
    // gives None. The plain max and min set both axes and beat the per-axis keys, even when those
    // come later. The upper y limit answers to maxu; maxy has no effect. A missing closing bracket
    // and text after it are tolerated.
    const Case cases[] = {
        {"frame:1x1:max", Strech::Mode::Max, {1024, 768}, -1, -1, -1, -1},
        {"100x50:xy[max:2]", Strech::Mode::XY, {100, 50}, 2, 2, -1, -1},
        {"100x50", Strech::Mode::None, {0, 0}, -1, -1, -1, -1},
        {"100x50:min[maxx:1,maxu:2,minx:0.1,miny:0.2]", Strech::Mode::Min, {100, 50}, 1, 2, 0.1f, 0.2f},
        {"100x50:x[maxy:3]", Strech::Mode::X, {100, 50}, -1, -1, -1, -1},
        {"10x10:y[min:0.5,minx:0.1,max:4,maxx:9]", Strech::Mode::Y, {10, 10}, 4, 4, 0.5f, 0.5f},
        {"10x10:xy[max:2", Strech::Mode::XY, {10, 10}, 2, 2, -1, -1},
        {"10x10:xy[max:2]junk", Strech::Mode::XY, {10, 10}, 2, 2, -1, -1},
        {":xy", Strech::Mode::XY, {0, 0}, -1, -1, -1, -1},
        {"10x10:bogus", Strech::Mode::None, {10, 10}, -1, -1, -1, -1},
        {"[max:2]", Strech::Mode::None, {0, 0}, 2, 2, -1, -1},
        {"", Strech::Mode::None, {0, 0}, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Strech s = strToStrech(c.text);
        EXPECT_EQ(s.mode, c.mode);
        EXPECT_EQ(s.size, c.size);
        EXPECT_FLOAT_EQ(s.maxx, c.maxx);
        EXPECT_FLOAT_EQ(s.maxy, c.maxy);
        EXPECT_FLOAT_EQ(s.minx, c.minx);
        EXPECT_FLOAT_EQ(s.miny, c.miny);
        // Whether a rule counts as empty hangs on the mode alone, so it can be empty and still
        // carry a size or limits.
        EXPECT_EQ(s.empty(), c.mode == Strech::Mode::None);
    }
}

} // namespace
} // namespace sw
