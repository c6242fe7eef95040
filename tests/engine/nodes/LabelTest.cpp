/*
 * Checks labels made from bitmap, system and TrueType fonts: their measured size, glyph placement,
 * colour, texture reuse and behaviour when a font does not load. Two generated block fonts with
 * line heights 12 and 20 give round numbers, so bitmap text can be compared exactly, while text in
 * real fonts is mostly compared with itself. Sizes are read straight from the label; drawing is
 * checked by rendering and counting four vertices to a glyph.
 */
#include "DrawFixture.h"

#include "core/Director.h"
#include "media/BitmapFontCache.h"
#include "nodes/Label.h"
#include "support/LogCapture.h"

namespace sw::test {
namespace {

class LabelTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        writeBlockFont("fonts/blocks.fnt", 12);
        writeBlockFont("fonts/tall.fnt", 20);
    }

    Label* bitmapLabel(const std::string& text, TextHAlignment alignment = TextHAlignment::Left,
                       float width = 0) {
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns a pointer.
        Label* label = Label::createWithBMFont("fonts/blocks.fnt", text, alignment, width);
        EXPECT_NE(label, nullptr);
        return label;
    }
};

// A maxLineWidth of 0 means the text is not wrapped.
struct SizeCase {
    const char* text;
    float maxLineWidth;
    Size expected;
};

TEST_F(LabelTest, BitmapContentSizeIsWidestLineByLineCount) {
    // Letters advance by 10 and a space by 5, so "AB A" is 10 + 10 + 5 + 10 = 35 wide. A space at
    // a wrap is not counted. In the last case "AB AB" would need 45, more than 40, so the break
    // falls after the first "AB" and the second line, "AB A", sets the width of 35.
    const SizeCase cases[] = {
        {"AB", 0, {20, 12}},       {"AB\nA", 0, {20, 24}},
        {"AB A", 0, {35, 12}},     {"AB AB", 25, {20, 24}}, // wraps at the space
        {"AB AB A", 40, {35, 24}},                          // "AB AB" fits in 40, "A" wraps
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.text);
        Label* label = bitmapLabel(c.text, TextHAlignment::Left, c.maxLineWidth);
        EXPECT_EQ(label->getContentSize(), c.expected);
    }
}

TEST_F(LabelTest, EveryChangeUpdatesTheContentSizeAtOnce) {
    Label* label = bitmapLabel("A");
    EXPECT_EQ(label->getContentSize(), Size(10, 12));
    label->setString("ABAB");
    EXPECT_EQ(label->getString(), "ABAB");
    EXPECT_EQ(label->getContentSize(), Size(40, 12));
    // "ABAB" has no space to wrap at, so the word itself is split into two lines of 20.
    label->setMaxLineWidth(20);
    EXPECT_EQ(label->getContentSize(), Size(20, 24));
    // The width limit of 20 survives the font change: still two lines, now 20 high, giving 40.
    EXPECT_TRUE(label->setBMFontFilePath("fonts/tall.fnt"));
    EXPECT_EQ(label->getContentSize(), Size(20, 40));
}

TEST_F(LabelTest, AlignmentPlacesShorterLinesInsideTheWidest) {
    const std::pair<TextHAlignment, float> cases[] = {
        {TextHAlignment::Left, 0}, {TextHAlignment::Center, 5}, {TextHAlignment::Right, 10}};
    // The lines are 20 and 10 wide, which leaves 10 to share out: none, half or all of it goes
    // before the shorter line.
    for (auto [alignment, x] : cases) {
        SCOPED_TRACE(x);
        Label* label = bitmapLabel("AB\nA", alignment);
        // With the anchor at the lower-left corner and the node at the origin, vertex positions
        // equal label coordinates.
        label->setAnchorPoint(Point());
        render(label);
        ASSERT_EQ(drawCalls().size(), 1u) << "one page: one batch";
        ASSERT_EQ(vertexCount(), 12);
        // The third glyph is the second line's "A": 2 below its line top at 12.
        EXPECT_EQ(vertex(8).position, Point(x, 0));
        // Vertices 8 and 11 are opposite corners of the third glyph, whose quad is 8 × 10.
        EXPECT_EQ(vertex(11).position, Point(x + 8, 10));
    }
}

TEST_F(LabelTest, GlyphsTakeTheNodeColour) {
    Label* label = bitmapLabel("A");
    label->setColor(Color3B(0, 255, 0));
    label->setOpacity(100);
    render(label);
    ASSERT_EQ(vertexCount(), 4);
    // Opacity goes into alpha alone; the green stays at 255 and is not scaled by it.
    EXPECT_EQ(vertex(0).color, Color4B(0, 255, 0, 100));
}

TEST_F(LabelTest, BitmapFontThatDoesNotLoadFailsSoCallersCanFallBack) {
    LogCapture log;
    EXPECT_EQ(Label::createWithBMFont("fonts/none.fnt", "A"), nullptr);
    EXPECT_TRUE(log.contains("fonts/none.fnt"));

    // A failed font change must leave the working font, its path and the layout as they were.
    Label* label = bitmapLabel("AB");
    EXPECT_FALSE(label->setBMFontFilePath("fonts/none.fnt"));
    EXPECT_EQ(label->getBMFontFilePath(), "fonts/blocks.fnt");
    EXPECT_EQ(label->getContentSize(), Size(20, 12)) << "unchanged";
}

TEST_F(LabelTest, SystemFontTextIsOneQuadRenderedAgainOnlyWhenTheTextChanges) {
    Label* label = Label::createWithSystemFont("Wave", "Arial", 27);
    ASSERT_NE(label, nullptr);
    const Size shortSize = label->getContentSize();
    EXPECT_GT(shortSize.width, 0);
    EXPECT_GT(shortSize.height, 0);

    render(label);
    ASSERT_EQ(drawCalls().size(), 1u);
    EXPECT_EQ(vertexCount(), 4);
    // The id is compared rather than the pointer, since a new texture could be allocated at the
    // address of a freed one.
    const int textureId = drawCalls()[0].texture->getObjectId();

    label->setColor(Color3B::RED);
    label->setString("Wave");
    render(label);
    EXPECT_EQ(drawCalls()[0].texture->getObjectId(), textureId) << "colour and same text keep the texture";

    label->setString("Wave 10 of 12");
    EXPECT_GT(label->getContentSize().width, shortSize.width);
    render(label);
    EXPECT_NE(drawCalls()[0].texture->getObjectId(), textureId);

    // Empty text has zero size and adds nothing to the queue, not even an empty quad.
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size());
    render(label);
    EXPECT_TRUE(drawCalls().empty());
}

TEST_F(LabelTest, TrueTypeConfigNeedsAnExistingFile) {
    Label* label = Label::createWithSystemFont("Go", "Arial", 20);
    LogCapture log;
    EXPECT_FALSE(label->setTTFConfig({"fonts/missing.ttf", 20}));
    EXPECT_TRUE(log.contains("fonts/missing.ttf"));
    EXPECT_EQ(label->getFontKind(), Label::FontKind::System);

    EXPECT_TRUE(label->setTTFConfig({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 40}));
    EXPECT_EQ(label->getFontKind(), Label::FontKind::TrueType);
    const float big = label->getContentSize().height;
    // Real font metrics are not fixed here, so the test relies on 20 being lower than 40 for the
    // same file.
    label->setTTFConfig({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20});
    EXPECT_LT(label->getContentSize().height, big);
}

TEST_F(LabelTest, DirectorFontPurgeLeavesLiveLabelsDrawing) {
    Label* label = bitmapLabel("AB");
    // The cache lets go of its fonts while the label is alive. The label must still have its glyph
    // data afterwards: two letters give 8 vertices.
    director()->purgeFontCaches();
    EXPECT_EQ(BitmapFontCache::instance().getFontCount(), 0u);
    render(label);
    EXPECT_EQ(vertexCount(), 8);
}

} // namespace
} // namespace sw::test
