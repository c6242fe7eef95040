/*
 * Checks that an atlas built from a folder of pictures still holds the right pixels. The tests
 * write pictures into a temporary folder, run buildAtlas on it, then cut frames back out of the
 * sheet and compare them with the sources loaded afresh. Further tests pin down rotation, trimming
 * and extrusion with sizes worked out by hand. Frames are picked by index, which relies on the
 * builder listing them in name order.
 */
#include "sw-atlas/AtlasBuilder.h"

#include "AtlasFixture.h"

#include <gtest/gtest.h>

namespace sw::tools {
namespace {

using test::patterned;
using test::writePng;

// The frame's pixels as the picture shows them: un-turned when the sheet holds it rotated.
Image frameFromSheet(const Atlas& atlas, const AtlasFrame& f) {
    if (!f.rotated) {
        return crop(atlas.sheet, f.rect);
    }
    // rect gives the upright size, so the area a turned frame covers in the sheet has width and
    // height swapped: a 12x40 frame takes 40x12.
    const Image turned = crop(atlas.sheet, PixelRect{f.rect.x, f.rect.y, f.rect.height, f.rect.width});
    Image upright;
    upright.width = f.rect.width;
    upright.height = f.rect.height;
    upright.pixels.resize(turned.pixels.size());
    for (int y = 0; y < upright.height; ++y) {
        for (int x = 0; x < upright.width; ++x) {
            // A clockwise turn puts upright pixel (x, y) at row x and column turned.width - 1 - y.
            // For a 12x40 frame, turned is 40 wide: (0, 0) comes from column 39 of row 0, and (11,
            // 39) from column 0 of row 11.
            const uint8_t* from = &turned.pixels[(std::size_t(x) * std::size_t(turned.width) +
                                                  std::size_t(turned.width - 1 - y)) *
                                                 4];
            std::copy(from, from + 4,
                      &upright.pixels[(std::size_t(y) * std::size_t(upright.width) + std::size_t(x)) * 4]);
        }
    }
    return upright;
}

// The scale must be the one the atlas was built with, since another would give other sizes and
// pixels. A failed load ends only this helper, not the test that called it.
void expectFramesMatchSources(const Atlas& atlas, double scale) {
    for (const AtlasFrame& f : atlas.frames) {
        Image source;
        ASSERT_TRUE(loadPicture(f.source, scale, source, nullptr)) << f.source;
        EXPECT_EQ(source.width, f.sourceWidth) << f.name;
        EXPECT_EQ(source.height, f.sourceHeight) << f.name;
        EXPECT_TRUE(frameFromSheet(atlas, f).pixels == crop(source, f.kept).pixels) << f.name;
    }
}

struct LayoutCase {
    const char* label;
    AtlasOptions options;
};

// GoogleTest finds this by argument lookup and prints the label in place of the struct's raw
// bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.label;
}

class AtlasLayouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(AtlasLayouts, FramesHoldThePixelsOfTheirPictures) {
    sw::test::TempDir dir;
    writePng(dir, "pics/wide.png", patterned(40, 12, {0, 0, 40, 12}, 1));
    writePng(dir, "pics/ring/dot.png", patterned(16, 16, {5, 3, 6, 9}, 2));
    writePng(dir, "pics/tall.png", patterned(9, 30, {1, 1, 7, 28}, 3));
    dir.write("pics/drawn.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='20'>"
                                "<rect x='4' y='2' width='12' height='10' fill='#c08030'/></svg>");
    dir.write("pics/notes.txt", "not a picture");
    Atlas atlas;
    std::string error;
    ASSERT_TRUE(buildAtlas(dir.path() + "pics", GetParam().options, atlas, &error)) << error;
    // Four frames from five files: the text file is passed over.
    ASSERT_EQ(atlas.frames.size(), 4u);
    // A drawing's frame takes a .png name, and a subfolder stays part of the name.
    EXPECT_EQ(atlas.frames[0].name, "drawn.png");
    EXPECT_EQ(atlas.frames[1].name, "ring/dot.png");
    expectFramesMatchSources(atlas, GetParam().options.scale);
}

AtlasOptions options(bool trim, int extrude, bool pot, double scale) {
    AtlasOptions o;
    o.trim = trim;
    o.extrude = extrude;
    o.sheet.powerOfTwo = pot;
    o.scale = scale;
    return o;
}

INSTANTIATE_TEST_SUITE_P(Options, AtlasLayouts,
                         testing::Values(LayoutCase{"trimmed", options(true, 0, false, 1)},
                                         LayoutCase{"untrimmed", options(false, 0, false, 1)},
                                         LayoutCase{"extruded", options(true, 2, false, 1)},
                                         LayoutCase{"powerOfTwo", options(true, 0, true, 1)},
                                         LayoutCase{"scaled", options(true, 1, false, 2.5)}),
                         [](const auto& info) { return std::string(info.param.label); });

// The 60x50 block leaves 14 free rows and 4 free columns in the sheet, so the 12x40 stick fits
// only when turned to 40x12.
TEST(AtlasBuilder, RotatedFramesAreTurnedClockwiseInTheSheet) {
    sw::test::TempDir dir;
    writePng(dir, "pics/block.png", patterned(60, 50, {0, 0, 60, 50}, 1));
    // Fits the 64x64 sheet only lying down, in the strip below the block.
    writePng(dir, "pics/stick.png", patterned(12, 40, {0, 0, 12, 40}, 2));
    AtlasOptions o;
    o.sheet = SheetOptions{true, true, 64, 0};
    Atlas atlas;
    std::string error;
    ASSERT_TRUE(buildAtlas(dir.path() + "pics", o, atlas, &error)) << error;
    ASSERT_EQ(atlas.frames[1].name, "stick.png");
    EXPECT_TRUE(atlas.frames[1].rotated);
    EXPECT_EQ(atlas.frames[1].rect.width, 12);
    EXPECT_EQ(atlas.frames[1].rect.height, 40);
    expectFramesMatchSources(atlas, 1);
}

TEST(AtlasBuilder, TrimmingKeepsTheVisiblePartAndRecordsWhereItWas) {
    sw::test::TempDir dir;
    writePng(dir, "pics/corner.png", patterned(64, 32, {40, 4, 10, 6}, 1));
    writePng(dir, "pics/empty.png", patterned(20, 10, {0, 0, 0, 0}, 2));
    Atlas atlas;
    ASSERT_TRUE(buildAtlas(dir.path() + "pics", AtlasOptions{}, atlas, nullptr));
    const AtlasFrame& corner = atlas.frames[0];
    EXPECT_EQ(corner.rect.width, 10);
    EXPECT_EQ(corner.rect.height, 6);
    EXPECT_EQ(corner.kept.x, 40);
    EXPECT_EQ(corner.kept.y, 4);
    EXPECT_EQ(corner.sourceWidth, 64);
    EXPECT_EQ(corner.sourceHeight, 32);
    // Centre (45, 7) against (32, 16), y up.
    EXPECT_DOUBLE_EQ(corner.offsetX(), 13);
    EXPECT_DOUBLE_EQ(corner.offsetY(), 9);
    // Nothing is visible, so a single pixel is kept. The offsets put it at (10, 5): its centre
    // (10.5, 5.5) lies half a pixel right of and below the picture's centre (10, 5).
    const AtlasFrame& empty = atlas.frames[1];
    EXPECT_EQ(empty.rect.width, 1);
    EXPECT_EQ(empty.rect.height, 1);
    EXPECT_DOUBLE_EQ(empty.offsetX(), 0.5);
    EXPECT_DOUBLE_EQ(empty.offsetY(), -0.5);
}

TEST(AtlasBuilder, ExtrudedEdgesRepeatTheFramesOutermostPixels) {
    sw::test::TempDir dir;
    writePng(dir, "pics/tile.png", patterned(6, 5, {0, 0, 6, 5}, 9));
    AtlasOptions o;
    o.extrude = 2;
    Atlas atlas;
    ASSERT_TRUE(buildAtlas(dir.path() + "pics", o, atlas, nullptr));
    // Two extra pixels on each side make the 6x5 tile a 10x9 sheet, while rect covers only the
    // tile itself.
    const PixelRect r = atlas.frames[0].rect;
    ASSERT_EQ(atlas.sheet.width, 10);
    ASSERT_EQ(atlas.sheet.height, 9);
    // The fixed row length of 10 holds because the sheet's width was asserted just above.
    auto at = [&](int x, int y) {
        const uint8_t* p = &atlas.sheet.pixels[(std::size_t(y) * 10 + std::size_t(x)) * 4];
        return std::vector<uint8_t>(p, p + 4);
    };
    EXPECT_EQ(at(0, 0), at(r.x, r.y));
    EXPECT_EQ(at(9, 8), at(r.x + r.width - 1, r.y + r.height - 1));
    EXPECT_EQ(at(r.x + 3, 0), at(r.x + 3, r.y));
}

} // namespace
} // namespace sw::tools
