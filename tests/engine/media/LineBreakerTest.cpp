/*
 * Checks line breaking and UTF-8 conversion on their own, without a font. A callback supplies the
 * advance of each character, so widths are simple sums, and the resulting spans index code points,
 * not bytes.
 */
#include "media/LineBreaker.h"
#include "media/Utf8.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

std::vector<std::string> brokenLines(const std::string& text, float maxWidth) {
    const std::u32string codes = decodeUtf8(text);
    std::vector<std::string> out;
    // Every character is 1 wide, so a line's width must equal its number of code points. The end
    // of a span is exclusive.
    for (const LineSpan& line : breakLines(codes, maxWidth, [](char32_t, char32_t) { return 1.0f; })) {
        out.push_back(encodeUtf8(std::u32string_view(codes).substr(line.begin, line.end - line.begin)));
        EXPECT_EQ(line.width, float(line.end - line.begin)) << text;
    }
    return out;
}

TEST(LineBreaker, WrapsAtSpacesAndBreaksOverlongWords) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* text;
        float maxWidth;
        Lines lines;
    };
    // A line may fill the limit exactly: "hello world" stays whole at 11 and breaks at 10. Spaces
    // at a break or at the end of a line are dropped, leading ones are kept. An umlaut counts as
    // one character although it takes two bytes.
    const Case cases[] = {
        {"", 0, {}},
        {"hello world", 0, {"hello world"}},
        {"hello world", 11, {"hello world"}},
        {"hello world", 10, {"hello", "world"}},
        {"hello world", 5, {"hello", "world"}},
        {"ab cd ef", 5, {"ab cd", "ef"}},
        {"a   b", 1, {"a", "b"}},
        {"abcdefgh", 3, {"abc", "def", "gh"}},
        {"ab abcdefgh", 4, {"ab", "abcd", "efgh"}},
        {"a\n\nb", 0, {"a", "", "b"}},
        {"trailing  ", 0, {"trailing"}},
        {"  lead", 10, {"  lead"}},
        {"one two\nthree four", 9, {"one two", "three", "four"}},
        {"ÄÖ Üß", 2, {"ÄÖ", "Üß"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(brokenLines(c.text, c.maxWidth), c.lines) << '"' << c.text << "\" at " << c.maxWidth;
    }
}

TEST(LineBreaker, MeasuresWithThePreviousCharacter) {
    // Kerning-like pairs: "AV" is 1 narrower than its parts.
    auto advance = [](char32_t previous, char32_t current) {
        return 4.0f - (previous == U'A' && current == U'V' ? 1.0f : 0.0f);
    };
    // The widths add up to 4 + 3 + 4 = 11, which just fits; at 10.5 the same text needs two lines.
    std::vector<LineSpan> lines = breakLines(U"AVA", 11, advance);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].width, 11);
    EXPECT_EQ(breakLines(U"AVA", 10.5f, advance).size(), 2u);
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
    EXPECT_EQ(decodeUtf8("a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x99\x82"), U"aä€🙂");
    // 0xFF can never occur in UTF-8, and the final 0xC3 lacks its second byte. Each gives one
    // replacement character, and the valid text around them survives.
    EXPECT_EQ(decodeUtf8("x\xFFy\xC3"), U"x\uFFFDy\uFFFD");
    EXPECT_EQ(decodeUtf8("\xC0\x80"), U"\uFFFD\uFFFD") << "overlong encodings are rejected";
    // CR LF becomes a single LF, so Windows line ends do not leave a stray character in the text.
    EXPECT_EQ(decodeUtf8("a\r\nb"), U"a\nb");
    EXPECT_EQ(encodeUtf8(U"aä€🙂"), "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x99\x82");
}

} // namespace
} // namespace sw
