/*
 * Checks the rules a packed sheet has to keep, without fixing where a given rectangle lands. A
 * batch of pseudo-random sizes goes through packSheet under several option sets, and the
 * placements are tested for bounds, rotation and spacing; two small tests then pin down the
 * sheet's exact size and the failures.
 */
#include "common/RectPacker.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace sw::tools {
namespace {

// Strict comparisons let boxes share an edge: one ending at x 30 and one starting at 30 do not
// overlap.
bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

struct SheetCase {
    const char* label;
    bool powerOfTwo;
    bool rotation;
    int padding;
};

void PrintTo(const SheetCase& c, std::ostream* os) {
    *os << c.label;
}

class RectPackerSheets : public testing::TestWithParam<SheetCase> {};

TEST_P(RectPackerSheets, PlacementsStayInsideAndKeepThePaddingApart) {
    const SheetCase& c = GetParam();
    // A fixed seed gives the same 60 sizes on each run, so a failure can be repeated.
    srand48(7);
    std::vector<PackSize> sizes;
    for (int i = 0; i < 60; ++i) {
        sizes.push_back(PackSize{1 + int(lrand48() % 90), 1 + int(lrand48() % 40)});
    }
    SheetOptions options{c.powerOfTwo, c.rotation, 1024, c.padding};
    std::vector<PackPlacement> placed;
    int width = 0, height = 0;
    ASSERT_TRUE(packSheet(sizes, options, placed, width, height));
    ASSERT_EQ(placed.size(), sizes.size());
    if (c.powerOfTwo) {
        // Zero for a power of two: 64 & 63 is 0, while 96 & 95 is 64.
        EXPECT_EQ(width & (width - 1), 0);
        EXPECT_EQ(height & (height - 1), 0);
    }
    std::vector<PixelRect> grown;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int w = placed[i].rotated ? sizes[i].height : sizes[i].width;
        const int h = placed[i].rotated ? sizes[i].width : sizes[i].height;
        EXPECT_TRUE(c.rotation || !placed[i].rotated);
        EXPECT_GE(placed[i].x, 0);
        EXPECT_GE(placed[i].y, 0);
        EXPECT_LE(placed[i].x + w, width);
        EXPECT_LE(placed[i].y + h, height);
        // Padding is added on the right and bottom only. With padding 2, a 30-wide box at x 0
        // grows to 32, so a neighbour may start at 32 but not at 31. The bounds above use the
        // plain size, as no padding is owed at the sheet's edge.
        grown.push_back(PixelRect{placed[i].x, placed[i].y, w + c.padding, h + c.padding});
    }
    for (std::size_t i = 0; i < grown.size(); ++i) {
        for (std::size_t j = i + 1; j < grown.size(); ++j) {
            EXPECT_FALSE(overlap(grown[i], grown[j])) << i << " and " << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, RectPackerSheets,
                         testing::Values(SheetCase{"tight", false, false, 0},
                                         SheetCase{"tightPadded", false, false, 2},
                                         SheetCase{"pot", true, false, 2},
                                         SheetCase{"rotated", false, true, 1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(RectPacker, TightSheetEndsAtTheLastUsedPixel) {
    std::vector<PackPlacement> placed;
    int width = 0, height = 0;
    ASSERT_TRUE(packSheet({{30, 20}, {30, 20}}, SheetOptions{false, false, 256, 2}, placed, width, height));
    // Side by side or stacked, with the padding between them and none after.
    EXPECT_TRUE((width == 62 && height == 20) || (width == 30 && height == 42)) << width << "x" << height;
}

TEST(RectPacker, FailsWhenTheLargestSheetIsTooSmall) {
    std::vector<PackPlacement> placed;
    int width = 0, height = 0;
    // 100 is wider than the limit of 64, and below, two 40s need 80 in either direction.
    EXPECT_FALSE(packSheet({{100, 10}}, SheetOptions{false, false, 64, 0}, placed, width, height));
    EXPECT_FALSE(packSheet({{40, 40}, {40, 40}}, SheetOptions{true, false, 64, 0}, placed, width, height));
}

} // namespace
} // namespace sw::tools
