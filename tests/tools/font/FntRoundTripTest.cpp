/*
 * Fonts are baked to disk and loaded back through the engine's BitmapFont, which holds the writer
 * and the reader of the .fnt text to the same numbers. One test runs the tool on a recipe, bakes
 * the same font in memory with matching options, and compares the loaded font with that bake. The
 * other loads fonts from the build's content directory. Both use a fixture that resets the engine
 * before and after the test and starts with file lookup rooted in a temporary directory.
 */
#include "sw-font/FontBaker.h"
#include "sw-font/FontTool.h"

#include "base/AutoreleasePool.h"
#include "core/Reset.h"
#include "media/BitmapFont.h"
#include "media/BitmapFontCache.h"
#include "media/Texture.h"
#include "media/TextureCache.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/FileUtils.h"

#include <gtest/gtest.h>

namespace sw::tools {
namespace {

class FntRoundTrip : public testing::Test {
protected:
    void SetUp() override {
        // The reset comes first so that it cannot undo the resource root set after it.
        resetEngine();
        FileUtils::instance().setResourceRoot(_dir.path());
    }
    void TearDown() override { resetEngine(); }

    sw::test::TempDir _dir;
};

TEST_F(FntRoundTrip, EngineReadsEveryGlyphTheToolMade) {
    _dir.write("art/gold.svg",
               "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24'>"
               "<circle cx='12' cy='12' r='10' fill='#e0b040' stroke='#402000' stroke-width='2'/></svg>");
    // The picture path is relative to the recipe's own directory, so from recipes/ it leads to
    // art/gold.svg. The doubled backslash is one character in the file.
    _dir.write("recipes/main.font", "font DejaVuSans-Bold.ttf\nsize 22\noutline 2\noutline-color 301808\n"
                                    "glyph \\=../art/gold.svg\n");
    ASSERT_EQ(
        runFontTool({"--recipe", _dir.path() + "recipes/main.font", "-o", _dir.path() + "fonts/main.fnt"}),
        0);

    // These options must repeat the recipe by hand: 301808 becomes 0x30, 0x18, 0x08. The recipe
    // has no chars line, hence the default characters. Change one side and the other must follow,
    // or the comparison below fails.
    FontOptions options;
    options.fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    options.size = 22;
    options.outline = 2;
    options.outlineColor = Rgba{0x30, 0x18, 0x08, 255};
    options.characters = defaultCharacters();
    options.pictures = {{U'\\', _dir.path() + "art/gold.svg"}};
    BakedFont expected;
    ASSERT_TRUE(bakeFont(options, expected, nullptr));

    // Capture starts after the tool and the bake, so the final check on an empty log covers only
    // loading and lookups.
    sw::test::LogCapture log;
    BitmapFont* font = BitmapFont::createWithFile("fonts/main.fnt");
    ASSERT_NE(font, nullptr) << testing::PrintToString(log.lines());
    EXPECT_EQ(font->getLineHeight(), float(expected.lineHeight));
    EXPECT_EQ(font->getBase(), float(expected.base));
    EXPECT_EQ(font->getFace(), "DejaVu Sans Bold");
    ASSERT_EQ(font->getPageCount(), 1);
    const Texture* page = font->getPageTexture(0);
    ASSERT_NE(page, nullptr);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the whole pixel buffer.
    EXPECT_TRUE(page->getImage().pixels == expected.page.pixels);
    for (const BakedGlyph& g : expected.glyphs) {
        const BitmapGlyph* read = font->getGlyph(g.code);
        ASSERT_NE(read, nullptr) << unsigned(g.code);
        EXPECT_EQ(read->rect,
                  Rect(float(g.rect.x), float(g.rect.y), float(g.rect.width), float(g.rect.height)));
        EXPECT_EQ(read->xOffset, float(g.xOffset));
        EXPECT_EQ(read->yOffset, float(g.yOffset));
        EXPECT_EQ(read->xAdvance, float(g.xAdvance));
        EXPECT_LE(read->rect.origin.x + read->rect.size.width, float(page->getPixelsWide()));
        EXPECT_LE(read->rect.origin.y + read->rect.size.height, float(page->getPixelsHigh()));
    }
    const BitmapGlyph* icon = font->getGlyph(U'\\');
    ASSERT_NE(icon, nullptr);
    EXPECT_GT(icon->rect.size.width, 15);
    // This has to be fatal, because front() on an empty list is undefined.
    ASSERT_FALSE(expected.kernings.empty());
    const Kerning& k = expected.kernings.front();
    EXPECT_EQ(font->getKerning(k.first, k.second), float(k.amount));
    EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
}

// The pack's fonts, as the build made them, parse and show the currency icons.
TEST_F(FntRoundTrip, PackFontsLoadWithTheCurrencyIcons) {
    // Replaces the temporary root that SetUp chose.
    FileUtils::instance().setResourceRoot(std::string(SW_BINARY_DIR) + "/content/");
    for (const char* path : {"fonts/whitefont1.fnt", "fonts/cooper_outline.fnt", "fonts/helvetica.fnt",
                             "fonts/helveticastoke.fnt"}) {
        sw::test::LogCapture log;
        BitmapFont* font = BitmapFont::createWithFile(path);
        ASSERT_NE(font, nullptr) << path;
        for (char32_t c : {U'@', U'&', U'\\', U'A', U'\u0416'}) {
            EXPECT_NE(font->getGlyph(c), nullptr) << path << " " << unsigned(c);
        }
        EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
    }
}

} // namespace
} // namespace sw::tools
