/*
 * Checks strict UTF-8 decoding and the matching encoder. A table of texts, each with its expected
 * result, drives one parameterised test; well-formed texts must also encode back to the same
 * bytes. On malformed input the decoder reports failure but keeps the characters before the fault.
 */
#include "media/Utf8.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

struct StrictCase {
    const char* name;
    std::string text;
    bool wellFormed;
    std::u32string decoded; // all of it, or what came before the first malformed sequence
};

// GoogleTest finds this by argument type and prints the name in place of the raw bytes of the
// structure.
void PrintTo(const StrictCase& c, std::ostream* os) {
    *os << c.name;
}

class Utf8Strict : public testing::TestWithParam<StrictCase> {};

TEST_P(Utf8Strict, RefusesMalformedTextAndKeepsWhatCameBefore) {
    // Old content must be replaced, not appended to, even when decoding fails at the first byte.
    std::u32string out = U"stale";
    EXPECT_EQ(decodeUtf8Strict(GetParam().text, out), GetParam().wellFormed);
    EXPECT_EQ(out, GetParam().decoded);
    if (GetParam().wellFormed) {
        EXPECT_EQ(encodeUtf8(out), GetParam().text) << "round trip";
    }
}

// The malformed texts cover truncation, wrong continuation bytes, encodings longer than necessary,
// surrogates and values above U+10FFFF. The names also become test names, so they must be unique
// and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(Texts, Utf8Strict,
                         testing::Values(StrictCase{"Empty", "", true, U""},
                                         StrictCase{"OneToFourBytes", "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x99\x82",
                                                    true, U"aä€🙂"},
                                         StrictCase{"CarriageReturnKept", "a\r\nb", true, U"a\r\nb"},
                                         StrictCase{"Highest", "\xF4\x8F\xBF\xBF", true, U"\U0010FFFF"},
                                         StrictCase{"StrayContinuation", "ab\x80", false, U"ab"},
                                         StrictCase{"CutAtTheEnd", "x\xE2\x82", false, U"x"},
                                         StrictCase{"BadContinuation", "\xC3(", false, U""},
                                         StrictCase{"Overlong", "\xC0\x80", false, U""},
                                         StrictCase{"OverlongThreeBytes", "\xE0\x80\xAF", false, U""},
                                         StrictCase{"Surrogate", "\xED\xA0\x80", false, U""},
                                         StrictCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", false, U""},
                                         StrictCase{"InvalidLead", "\xFF", false, U""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, OneCodePointEncodesAsInText) {
    // The overload for one character must agree with the one for strings at each length from one
    // to four bytes.
    for (char32_t c : {U'a', U'ä', U'€', U'🙂'})
        EXPECT_EQ(encodeUtf8(c), encodeUtf8(std::u32string(1, c)));
    // U+20AC is split into 4, 6 and 6 bits: 0010, 000010, 101100. With the marker bits in front,
    // these give E2, 82 and AC.
    EXPECT_EQ(encodeUtf8(U'€'), "\xE2\x82\xAC");
}

} // namespace
} // namespace sw
