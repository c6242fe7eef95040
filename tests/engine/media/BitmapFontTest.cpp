/*
 * Follows a bitmap font from its text file through parsing and the cache to laid-out glyph quads.
 * Nearly all tests share one generated font with round metrics, so the expected sizes and
 * positions can be worked out by hand. The font file and its page image are written to disk first
 * and then loaded by path through the cache. Changing a metric in the generator therefore shifts
 * the expected numbers in the parsing and layout tests.
 */
#include "MediaFixture.h"

#include "media/BitmapFont.h"
#include "media/BitmapFontCache.h"
#include "media/BitmapTextLayout.h"
#include "media/Texture.h"
#include "support/LogCapture.h"

namespace sw::test {
namespace {

// A monospaced test font: capitals 6 × 8 pixels in 8 × 10 cells, advance 8, glyph 1 right
// of the pen and 2 below the line top; the space advances 4; "AV" kerns by -2.
std::string testFont(const std::string& page = "test_0.png") {
    std::string fnt = "info face=\"Test Sans\" size=12 bold=0 italic=0 padding=0,0,0,0 spacing=1,1\n"
                      "common lineHeight=10 base=8 scaleW=64 scaleH=64 pages=1 packed=0\n"
                      "page id=0 file=\"" +
                      page + "\"\nchars count=27\n";
    // The space and the 26 capitals make up the 27 of the chars line. The space has an empty rect
    // and only moves the pen.
    fnt += "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=15\n";
    // Cells fill rows of eight. 'J' has index 9, so it sits in column 1 of row 1, at x 8 and y 10.
    for (int i = 0; i < 26; ++i) {
        fnt += "char id=" + std::to_string('A' + i) + " x=" + std::to_string(i % 8 * 8) +
               " y=" + std::to_string(i / 8 * 10) +
               " width=6 height=8 xoffset=1 yoffset=2 xadvance=8 page=0 chnl=15\n";
    }
    fnt += "kernings count=1\nkerning first=65 second=86 amount=-2\n";
    return fnt;
}

class BitmapFontTest : public MediaTest {
protected:
    BitmapFont* load() {
        // The page image has to exist before the font is loaded. The font names it without a
        // folder, so it is looked up next to the .fnt file.
        writePng("fonts/test_0.png", 64, 64, {255, 255, 255, 255});
        write("fonts/test.fnt", testFont());
        return BitmapFontCache::instance().getFont("fonts/test.fnt");
    }
};

TEST_F(BitmapFontTest, ParsesMetricsGlyphsKerningAndPages) {
    BitmapFont* font = load();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getFace(), "Test Sans");
    EXPECT_EQ(font->getSize(), 12);
    EXPECT_EQ(font->getLineHeight(), 10);
    EXPECT_EQ(font->getBase(), 8);
    ASSERT_EQ(font->getPageCount(), 1);
    ASSERT_NE(font->getPageTexture(0), nullptr);
    EXPECT_EQ(font->getPageTexture(0)->getPixelsWide(), 64);
    // A page index past the end gives null.
    EXPECT_EQ(font->getPageTexture(1), nullptr);

    const BitmapGlyph* j = font->getGlyph(U'J');
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->rect, Rect(8, 10, 6, 8));
    EXPECT_EQ(j->xOffset, 1);
    EXPECT_EQ(j->yOffset, 2);
    EXPECT_EQ(j->xAdvance, 8);
    EXPECT_EQ(font->getGlyph(U'a'), nullptr);
    // Kerning depends on the order of the pair: A before V is tightened, V before A is not.
    EXPECT_EQ(font->getKerning(U'A', U'V'), -2);
    EXPECT_EQ(font->getKerning(U'V', U'A'), 0);

    EXPECT_EQ(BitmapFontCache::instance().getFont("fonts/test.fnt"), font) << "loaded once";
    EXPECT_EQ(BitmapFontCache::instance().getFontCount(), 1u);
}

TEST_F(BitmapFontTest, BadFilesFailWithTheirPathAndLine) {
    // A valid page image, so that the cases naming it fail for the reason they list and not for a
    // missing file.
    writePng("p.png", 8, 8);
    struct Case {
        const char* name;
        std::string fnt;
        const char* logged;
    };
    const Case cases[] = {
        {"no common", "info face=\"x\"\npage id=0 file=\"p.png\"\n", "page before common"},
        {"no lines", "info face=\"x\"\n", "no common line"},
        {"zero line height", "common lineHeight=0 pages=1\n", "line 1: common needs"},
        {"page out of range", "common lineHeight=10 pages=1\npage id=1 file=\"p.png\"\n",
         "line 2: page needs"},
        {"page without file", "common lineHeight=10 pages=2\npage id=0 file=\"p.png\"\n",
         "page 1 has no file"},
        {"missing page image", "common lineHeight=10 pages=1\npage id=0 file=\"none.png\"\n", "'none.png'"},
        {"bad number",
         "common lineHeight=10 pages=1\npage id=0 file=\"p.png\"\nchar id=65 x=1x y=0 width=1 height=1\n",
         "line 3: char needs"},
        {"bad char page", "common lineHeight=10 pages=1\nchar id=65 x=0 y=0 width=1 height=1 page=3\n",
         "line 2: char refers"},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Each case gets a file name of its own, which keeps the cases apart in the cache and lets
        // the log check look for exactly this path.
        const std::string path = write("bad" + std::to_string(index++) + ".fnt", c.fnt);
        LogCapture logs;
        EXPECT_EQ(BitmapFontCache::instance().getFont(path), nullptr) << c.name;
        EXPECT_TRUE(logs.contains(path)) << c.name;
        EXPECT_TRUE(logs.contains(c.logged))
            << c.name << ": " << (logs.lines().empty() ? "" : logs.lines()[0]);
    }
    LogCapture logs;
    EXPECT_EQ(BitmapFontCache::instance().getFont("absent.fnt"), nullptr);
    EXPECT_TRUE(logs.contains("absent.fnt"));
}

TEST_F(BitmapFontTest, PurgeKeepsFontsStillInUse) {
    BitmapFont* font = load();
    ASSERT_NE(font, nullptr);
    // Without this reference the purge could destroy the font that the next lines still use.
    font->retain();
    BitmapFontCache::instance().purge();
    EXPECT_EQ(BitmapFontCache::instance().getFontCount(), 0u);
    EXPECT_EQ(font->getGlyph(U'A')->xAdvance, 8);
    // A new object is loaded after the purge. Comparing addresses is sound only because the old
    // font is still alive, so its address cannot be used again.
    EXPECT_NE(BitmapFontCache::instance().getFont("fonts/test.fnt"), font);
    font->release();
}

// One row of the layout table. Destinations have y pointing up from the bottom of the text: a
// glyph starts 2 below the top of its 10-pixel line and is 8 high, so it ends at the line's bottom
// edge. The last line thus has y 0 and the one above it y 10. A left-aligned line starts at x 1
// because of the glyph's own offset.
struct LayoutCase {
    const char* name;
    const char* text;
    TextHAlignment alignment;
    float maxWidth;
    int lines;
    Size size;
    // Destination origin of the first glyph of each line.
    std::vector<Point> lineStarts;
};

TEST_F(BitmapFontTest, LayoutTable) {
    BitmapFont* font = load();
    ASSERT_NE(font, nullptr);
    using A = TextHAlignment;
    // "AB CD" is 16 + 4 + 16 = 36 wide; with " EF" it would be 56, so it wraps at 40 but not at
    // 56. Centred, "EF" starts at (36 - 16) / 2 + 1 = 11. A limit of 20 holds two letters of 8, so
    // seven letters need four lines. "AVA" is 24 - 2 = 22 wide because of the kerning.
    const LayoutCase cases[] = {
        {"one line", "AB", A::Left, 0, 1, {16, 10}, {{1, 0}}},
        {"empty", "", A::Left, 0, 0, {0, 0}, {}},
        {"left", "AB\nC", A::Left, 0, 2, {16, 20}, {{1, 10}, {1, 0}}},
        {"centre", "AB\nC", A::Center, 0, 2, {16, 20}, {{1, 10}, {5, 0}}},
        {"right", "AB\nC", A::Right, 0, 2, {16, 20}, {{1, 10}, {9, 0}}},
        {"wrap at space", "AB CD EF", A::Left, 40, 2, {36, 20}, {{1, 10}, {1, 0}}},
        {"wrap centred", "AB CD EF", A::Center, 40, 2, {36, 20}, {{1, 10}, {11, 0}}},
        {"no wrap when it fits", "AB CD EF", A::Left, 56, 1, {56, 10}, {{1, 0}}},
        {"overlong word", "ABCDEFG", A::Left, 20, 4, {16, 40}, {{1, 30}, {1, 20}, {1, 10}, {1, 0}}},
        {"trailing spaces", "AB  ", A::Right, 0, 1, {16, 10}, {{1, 0}}},
        {"kerning", "AVA", A::Left, 0, 1, {22, 10}, {{1, 0}}},
        {"blank line", "A\n\nB", A::Left, 0, 3, {8, 30}, {{1, 20}, {1, 0}}},
    };
    for (const LayoutCase& c : cases) {
        TextLayout layout = layoutBitmapText(*font, c.text, c.alignment, c.maxWidth);
        EXPECT_EQ(layout.lineCount, c.lines) << c.name;
        EXPECT_EQ(layout.contentSize, c.size) << c.name;
        std::vector<Point> starts;
        // No expected line has y -1, so the first quad always counts as a line start. A blank line
        // has no quads: it adds to the line count and the height but not to the starts.
        float lastY = -1;
        for (const GlyphQuad& q : layout.quads) {
            if (q.dest.origin.y != lastY) {
                starts.push_back(q.dest.origin);
                lastY = q.dest.origin.y;
            }
            EXPECT_EQ(q.dest.size, Size(6, 8)) << c.name;
            EXPECT_EQ(q.texture, font->getPageTexture(0)) << c.name;
        }
        EXPECT_EQ(starts, c.lineStarts) << c.name;
    }
}

TEST_F(BitmapFontTest, GlyphsTakeTheirSourceRectPlusTheImageOffsetAndKerning) {
    BitmapFont* font = load();
    ASSERT_NE(font, nullptr);
    // The point shifts only the source rects, as needed when the page image lies somewhere inside
    // a larger texture. The destinations stay where they are.
    TextLayout layout = layoutBitmapText(*font, "AV", TextHAlignment::Left, 0, Point(100, 50));
    ASSERT_EQ(layout.quads.size(), 2u);
    EXPECT_EQ(layout.quads[0].source, Rect(100, 50, 6, 8));
    EXPECT_EQ(layout.quads[1].source, Rect(100 + 40, 50 + 20, 6, 8)) << "V is glyph 21: cell (5, 2)";
    // The pen stands at 8 after the A, kerning takes 2 back and the glyph's own offset adds 1,
    // which gives 7.
    EXPECT_EQ(layout.quads[1].dest.origin, Point(8 - 2 + 1, 0));
}

TEST_F(BitmapFontTest, UnknownGlyphsAdvanceNothingAndAreLoggedOncePerCharacter) {
    BitmapFont* font = load();
    ASSERT_NE(font, nullptr);
    LogCapture logs;
    // Only A and B give quads. The unknown characters do not move the pen, so B is drawn at 8 + 1
    // = 9.
    TextLayout layout = layoutBitmapText(*font, "A?B?é", TextHAlignment::Left, 0);
    EXPECT_EQ(layout.quads.size(), 2u);
    EXPECT_EQ(layout.contentSize.width, 16);
    EXPECT_EQ(layout.quads[1].dest.origin.x, 9);
    // '?' was already logged by the layout above, so this second call must add no line: the record
    // outlasts a single layout.
    layoutBitmapText(*font, "??", TextHAlignment::Left, 0);
    ASSERT_EQ(logs.lines().size(), 2u);
    EXPECT_TRUE(logs.contains("fonts/test.fnt")) << logs.lines()[0];
    EXPECT_TRUE(logs.contains("U+003F '?'"));
    EXPECT_TRUE(logs.contains("U+00E9 'é'"));
}

} // namespace
} // namespace sw::test
