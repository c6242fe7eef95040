/*
 * Checks rendering text to images with TrueType fonts: size, line breaks, wrapping, alignment, and
 * the choice of font file. Exact pixels depend on the installed font, so the tests compare
 * renderings with one another instead of with stored pictures. Font names go through
 * TrueTypeFontCache, which falls back to the system font, and without that font the tests are
 * skipped.
 */
#include "MediaFixture.h"

#include "media/Texture.h"
#include "media/TrueTypeText.h"
#include "support/LogCapture.h"

#include <filesystem>

namespace sw::test {
namespace {

class TrueTypeText : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // Skipping in SetUp keeps the test body from running, but TearDown still runs, so the base
        // SetUp has to come first.
        if (!std::filesystem::exists(TrueTypeFontCache::systemFontFile())) {
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        }
    }

    static Image render(const std::string& text, TextHAlignment alignment = TextHAlignment::Left,
                        float maxWidth = 0, const std::string& font = "Arial") {
        // The size is fixed at 27, so heights from different calls can be compared. The default
        // maximum width of 0 means no wrapping.
        return renderTrueTypeText(font, 27, text, alignment, maxWidth);
    }
};

// Leftmost column with any coverage in rows [top, bottom), or -1.
int firstInkColumn(const Image& image, int top, int bottom) {
    for (int x = 0; x < image.width; ++x) {
        for (int y = top; y < bottom; ++y) {
            // Pixels are four bytes each with coverage in the last. For an image 10 wide, column 2
            // of row 1 is at (1 * 10 + 2) * 4 + 3 = 51.
            if (image.pixels[(std::size_t(y) * image.width + x) * 4 + 3] > 0) {
                return x;
            }
        }
    }
    return -1;
}

TEST_F(TrueTypeText, RendersWhiteCoverageSizedByTheText) {
    Image one = render("Hi");
    ASSERT_FALSE(one.empty());
    Image longer = render("Hi there");
    EXPECT_GT(longer.width, one.width);
    // The height comes from the line, not from the letters in it, which lets the tests below use
    // it as a unit.
    EXPECT_EQ(longer.height, one.height);
    bool anyInk = false;
    for (std::size_t i = 0; i < one.pixels.size(); i += 4) {
        // Colour is white in every pixel, even where nothing is drawn; only the fourth byte
        // carries the shape.
        EXPECT_EQ(one.pixels[i], 255);
        EXPECT_EQ(one.pixels[i + 1], 255);
        EXPECT_EQ(one.pixels[i + 2], 255);
        anyInk = anyInk || one.pixels[i + 3] > 0;
    }
    EXPECT_TRUE(anyInk);
    EXPECT_TRUE(render("").empty());
}

TEST_F(TrueTypeText, LinesStackAndWrapAtTheMaximumWidth) {
    const int lineHeight = render("Hi").height;
    EXPECT_EQ(render("Hi\nthere").height, 2 * lineHeight);
    Image wrapped = render("one two three four", TextHAlignment::Left, 80);
    // Wrapping happens between words, and four words at this width need three lines or more.
    EXPECT_GE(wrapped.height, 3 * lineHeight);
    EXPECT_LE(wrapped.width, 80 + 2) << "rendered lines may overhang their advances by a pixel";
}

TEST_F(TrueTypeText, ShortLineFollowsTheAlignment) {
    const int lineHeight = render("W").height;
    // The second line holds a single W below six, and only its rows are scanned. The further right
    // its first column of ink lies, the more of the free space the alignment put before it.
    int left = firstInkColumn(render("WWWWWW\nW", TextHAlignment::Left), lineHeight, 2 * lineHeight);
    int centre = firstInkColumn(render("WWWWWW\nW", TextHAlignment::Center), lineHeight, 2 * lineHeight);
    int right = firstInkColumn(render("WWWWWW\nW", TextHAlignment::Right), lineHeight, 2 * lineHeight);
    EXPECT_LT(left, centre);
    EXPECT_LT(centre, right);
}

TEST_F(TrueTypeText, SystemNamesAndMissingFilesUseDejaVuSans) {
    EXPECT_EQ(TrueTypeFontCache::resolveFontFile("Arial"), TrueTypeFontCache::systemFontFile());
    {
        LogCapture logs;
        EXPECT_EQ(TrueTypeFontCache::resolveFontFile("fonts/missing.ttf"),
                  TrueTypeFontCache::systemFontFile());
        EXPECT_TRUE(logs.contains("fonts/missing.ttf"));
    }
    Image arial = render("Same", TextHAlignment::Left, 0, "Arial");
    Image dejavu = render("Same", TextHAlignment::Left, 0, TrueTypeFontCache::systemFontFile());
    EXPECT_EQ(arial.pixels, dejavu.pixels);
    EXPECT_TRUE(TrueTypeFontCache::instance().preload("Arial", 27));
    // Fonts are shared by resolved file and size, so two renderings under different names and the
    // preload add up to one entry.
    EXPECT_EQ(TrueTypeFontCache::instance().getFontCount(), 1u) << "one font for both names";
}

TEST_F(TrueTypeText, UnusableFontGivesAnEmptyImageAndALogLine) {
    write("fonts/broken.ttf", "not a font");
    LogCapture logs;
    EXPECT_FALSE(TrueTypeFontCache::instance().preload("fonts/broken.ttf", 20));
    // The file exists, so there is no fallback to the system font as there is for a missing one.
    EXPECT_TRUE(render("Hi", TextHAlignment::Left, 0, "fonts/broken.ttf").empty());
    EXPECT_TRUE(logs.contains("broken.ttf"));
    EXPECT_FALSE(TrueTypeFontCache::instance().preload("Arial", 0));
}

} // namespace
} // namespace sw::test
