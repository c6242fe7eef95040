/*
 * Calls bakeFont directly and checks the result in memory: glyph rectangles against the page,
 * metrics against the baseline, and single pixels against the requested colours. The tests start
 * from the options helper, change what they need, then look glyphs up by character and read the
 * page through the glyph's rectangle. A parameterized suite covers failures, where the error text
 * has to name the offending file or character.
 */
#include "sw-font/FontBaker.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sw::tools {
namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kRedSquare = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                               "<rect width='10' height='10' fill='#ff0000'/></svg>";

// Linear search by character code. The pointer refers into font.glyphs, so it is good only while
// that font lives and its glyph list is unchanged; null means the character was not baked.
const BakedGlyph* find(const BakedFont& font, char32_t c) {
    auto it = std::find_if(font.glyphs.begin(), font.glyphs.end(),
                           [&](const BakedGlyph& g) { return g.code == c; });
    return it == font.glyphs.end() ? nullptr : &*it;
}

// Rows are stored top to bottom with four bytes per pixel. On a page 64 wide, (3, 2) starts at
// byte (2 * 64 + 3) * 4 = 524. There is no bounds check, so callers pass coordinates taken from a
// glyph's rectangle.
const uint8_t* pixel(const Image& image, int x, int y) {
    return &image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
}

FontOptions options(int size, int outline = 0) {
    FontOptions o;
    o.fontPath = kFont;
    o.size = size;
    o.outline = outline;
    o.characters = defaultCharacters();
    return o;
}

TEST(FontBaker, EveryCharacterHasAGlyphInsideThePage) {
    BakedFont font;
    std::string error;
    ASSERT_TRUE(bakeFont(options(18), font, &error)) << error;
    ASSERT_EQ(font.glyphs.size(), defaultCharacters().size());
    for (char32_t c : defaultCharacters()) {
        const BakedGlyph* g = find(font, c);
        ASSERT_NE(g, nullptr) << unsigned(c);
        EXPECT_GT(g->xAdvance, 0) << unsigned(c);
        EXPECT_GE(g->rect.x, 0);
        EXPECT_GE(g->rect.y, 0);
        EXPECT_LE(g->rect.x + g->rect.width, font.page.width);
        EXPECT_LE(g->rect.y + g->rect.height, font.page.height);
        // Works in both directions: the space must have no width, and no other default character
        // may be without one.
        EXPECT_EQ(c == U' ', g->rect.width == 0) << unsigned(c);
    }
    const BakedGlyph* h = find(font, U'H');
    // A capital stands on the baseline.
    EXPECT_NEAR(h->yOffset + h->rect.height, font.base, 1);
    // Both are measured from the top of the line, so the difference is the room left for
    // descenders.
    EXPECT_GT(font.lineHeight, font.base);
    EXPECT_FALSE(font.kernings.empty());
}

TEST(FontBaker, OutlineSurroundsTheFillAndWidensTheAdvance) {
    BakedFont plain, outlined;
    FontOptions o = options(24, 2);
    o.fill = Rgba{255, 255, 255, 255};
    o.outlineColor = Rgba{0, 0, 255, 255};
    o.characters.assign(1, U'I');
    ASSERT_TRUE(bakeFont(options(24), plain, nullptr));
    ASSERT_TRUE(bakeFont(o, outlined, nullptr));
    const BakedGlyph& a = *find(plain, U'I');
    const BakedGlyph& b = *find(outlined, U'I');
    // An outline of 2 adds 2 pixels on both sides, hence 4 to width and height. The advance grows
    // by 2 only, so neighbouring outlines may overlap, and the baseline moves down by the 2 rows
    // added on top.
    EXPECT_EQ(b.rect.width, a.rect.width + 4);
    EXPECT_EQ(b.rect.height, a.rect.height + 4);
    EXPECT_EQ(b.xAdvance, a.xAdvance + 2);
    EXPECT_EQ(outlined.base, plain.base + 2);
    // Samples the glyph at half height: the leftmost column must be blue outline and the centre
    // white fill. Red tells them apart, being 0 in the outline colour and 255 in the fill.
    const uint8_t* edge = pixel(outlined.page, b.rect.x, b.rect.y + b.rect.height / 2);
    const uint8_t* middle = pixel(outlined.page, b.rect.x + b.rect.width / 2, b.rect.y + b.rect.height / 2);
    EXPECT_GT(edge[2], 200);
    EXPECT_LT(edge[0], 60);
    EXPECT_GT(middle[0], 200);
}

TEST(FontBaker, PictureTakesThePlaceOfItsCharacter) {
    sw::test::TempDir dir;
    FontOptions o = options(20);
    o.pictures = {{U'@', dir.write("red.svg", kRedSquare)}};
    o.pictureHeight = 30;
    BakedFont font;
    std::string error;
    ASSERT_TRUE(bakeFont(o, font, &error)) << error;
    const BakedGlyph* g = find(font, U'@');
    ASSERT_NE(g, nullptr);
    // The drawing is square, so scaling its height from 10 to 30 makes the width 30 too. The
    // advance of 32 leaves 2 pixels beyond the picture.
    EXPECT_EQ(g->rect.width, 30);
    EXPECT_EQ(g->rect.height, 30);
    EXPECT_EQ(g->xAdvance, 32);
    const uint8_t* p = pixel(font.page, g->rect.x + 15, g->rect.y + 15);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[3], 255);
    // Centred on the capitals: as far above their top as below the baseline.
    const BakedGlyph* h = find(font, U'H');
    EXPECT_NEAR(h->yOffset - g->yOffset, g->yOffset + g->rect.height - font.base, 1);
}

struct BadFont {
    const char* label;
    // An absolute path is used as it stands; any other name becomes a temporary file holding text
    // that is no font.
    const char* fontPath;
    std::u32string characters;
    const char* picture; // contents of the picture for '@', or null
    // Text that must occur somewhere in the error message.
    const char* named;
};

// GoogleTest finds this by argument-dependent lookup and shows the label in place of the struct's
// raw bytes.
void PrintTo(const BadFont& c, std::ostream* os) {
    *os << c.label;
}

class FontBakerBadInput : public testing::TestWithParam<BadFont> {};

TEST_P(FontBakerBadInput, FailsNamingTheFileOrCharacter) {
    const BadFont& c = GetParam();
    sw::test::TempDir dir;
    FontOptions o = options(16);
    o.fontPath = c.fontPath[0] == '/' ? c.fontPath : dir.write(c.fontPath, "not a font");
    o.characters = c.characters;
    if (c.picture) {
        o.pictures = {{U'@', dir.write("icon.svg", c.picture)}};
    }
    BakedFont font;
    std::string error;
    EXPECT_FALSE(bakeFont(o, font, &error));
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
}

// The brokenPicture case asks only for the letter A yet expects failure, so a picture has to be
// read even when its character is not in the list.
INSTANTIATE_TEST_SUITE_P(Cases, FontBakerBadInput,
                         testing::Values(BadFont{"notAFont", "fake.ttf", U"A", nullptr, "fake.ttf"},
                                         BadFont{"missingFont", "/nonexistent/Font.ttf", U"A", nullptr,
                                                 "Font.ttf"},
                                         BadFont{"characterNotInFont", kFont, U"A\u4E00", nullptr, "U+4E00"},
                                         BadFont{"brokenPicture", kFont, U"A", "<p>no svg</p>", "icon.svg"}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace sw::tools
