/*
 * Pins down the text conversions from common.h, mostly with tables of inputs and expected results.
 * Numbers, ranges, colors, blend and stretch keywords, times and split lists are handled in turn,
 * and where a conversion has an inverse the value is also sent there and back. Bad input is
 * expected to give a fixed fallback value, in several cases with a log line as well. In those
 * cases the LogCapture has to be created before the call whose message it should hold.
 */
#include "common.h"

#include "support/LogCapture.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <list>
#include <string>
#include <vector>

namespace sw {
namespace {

// The match is exact: other capitals, a space on either side, a missing or an extra letter all
// read as false, and so does "1".
TEST(Conversions, StrToBoolAcceptsOnlyFourSpellings) {
    const std::pair<const char*, bool> cases[] = {
        {"yes", true},   {"Yes", true},  {"true", true},  {"True", true}, {"TRUE", false},
        {"YES", false},  {"1", false},   {"", false},     {"no", false},  {" yes", false},
        {"yes ", false}, {"yEs", false}, {"tRue", false}, {"yet", false}, {"trues", false},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(strToBool(text), expected) << '"' << text << '"';
    }
}

TEST(Conversions, NumbersReadLikeTheCLibrary) {
    // Reading stops at the first character that does not fit. "1e2" is therefore 1 as an integer,
    // which stops at the e, but 100 as a float. Leading spaces are skipped, and text with no
    // number at the front gives 0.
    const std::tuple<const char*, int, float> cases[] = {
        {"", 0, 0},    {"42", 42, 42},     {"-3", -3, -3},  {"  7x", 7, 7},
        {"abc", 0, 0}, {"2.75", 2, 2.75f}, {"1e2", 1, 100}, {"-0.5junk", 0, -0.5f},
    };
    for (const auto& [text, asInt, asFloat] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(strToInt(text), asInt);
        EXPECT_FLOAT_EQ(strToFloat(text), asFloat);
    }
}

// Plain decimals take a shorter path than everything else: they must round exactly as the C
// library does, to the last bit, at every length that path takes and just past it.
TEST(Conversions, PlainDecimalsRoundExactlyAsTheCLibrary) {
    // The lengths sit around 15 and 16 digits because a double holds every integer only up to
    // 2^53, which is 9007199254740992. Fifteen nines are therefore exact, while sixteen nines
    // already need rounding.
    std::vector<std::string> texts = {"0.1",
                                      "0.3",
                                      "-0.7",
                                      "123456789.012345",
                                      "1234567890123456",
                                      "0.000000000000001",
                                      "999999999999999",
                                      "9999999999999999",
                                      "5.",
                                      ".5",
                                      "-.25",
                                      "-0",
                                      "00012.50",
                                      "3.14159265358979"};
    // The fixed start value makes the generated texts the same on every run, so a failure can be
    // repeated.
    std::uint64_t state = 12345;
    for (int i = 0; i < 2000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift leaves 53 bits, at most 16 digits, and the length asked for runs from 1 to 17;
        // substr simply returns all the digits when there are fewer.
        std::string digits = std::to_string(state >> 11).substr(0, 1 + (state >> 3) % 17);
        // The extra 1 lets the point fall after the last digit as well as before the first, so
        // forms like "123." and ".123" both occur.
        const std::size_t point = (state >> 20) % (digits.size() + 1);
        digits.insert(point, ".");
        texts.push_back(((state >> 40) & 1 ? "-" : "") + digits);
    }
    for (const std::string& text : texts) {
        // The reference reads a double and then narrows it to float. The comparison below uses
        // EXPECT_EQ because EXPECT_FLOAT_EQ would let neighbouring values pass.
        const float expected = static_cast<float>(std::strtod(text.c_str(), nullptr));
        EXPECT_EQ(strToFloat(text), expected) << text;
        const Point point = strToPoint(text + "x" + text);
        EXPECT_EQ(point.x, expected) << text;
        EXPECT_EQ(point.y, expected) << text;
    }
}

TEST(Conversions, StrToReadsThroughAStreamAndFailsToZero) {
    EXPECT_EQ(strTo<int>(""), 0);
    EXPECT_EQ(strTo<int>("12"), 12);
    EXPECT_EQ(strTo<int>("x12"), 0);
    EXPECT_EQ(strTo<unsigned int>("7"), 7u);
    // The number does not fit in 32 bits. The stream itself would store the largest unsigned value
    // on overflow, so the 0 shows that a failed read discards what the stream left.
    EXPECT_EQ(strTo<unsigned int>("99999999999"), 0u);
    EXPECT_FLOAT_EQ(strTo<float>("3.5"), 3.5f);
    // Here the two dots are no range: the stream reads "1." and stops at the second dot.
    EXPECT_FLOAT_EQ(strTo<float>("1..2"), 1.f);
}

TEST(Conversions, RandomRangeDrawsBetweenItsEndsEachTime) {
    // A fixed seed keeps the draws the same from run to run.
    seedRandomness(11);
    std::set<float> seen;
    for (int i = 0; i < 50; ++i) {
        const float value = strToFloat("100..200");
        EXPECT_GE(value, 100.f);
        EXPECT_LE(value, 200.f);
        seen.insert(value);
    }
    // Asking for more than 40 different values out of 50 shows that each call draws again, while
    // leaving room for a few repeats.
    EXPECT_GT(seen.size(), 40u);
    EXPECT_FLOAT_EQ(strToFloat("2.5..2.5"), 2.5f);
    // Whichever ".." is split first, the result stays between the outermost ends, -1 and 2, so the
    // test does not depend on that order.
    const float nested = strToFloat("-1..1..2");
    EXPECT_GE(nested, -1.f);
    EXPECT_LE(nested, 2.f);
}

TEST(Conversions, ReversedRandomRangeIsReportedAndStillDrawsBetweenItsEnds) {
    test::LogCapture log;
    const float value = strToFloat("5..1");
    EXPECT_GE(value, 1.f);
    EXPECT_LE(value, 5.f);
    // The logged text is the condition that failed, 5 <= 1 here; the value is still drawn between
    // 1 and 5.
    EXPECT_TRUE(log.contains("l <= r"));
}

TEST(Conversions, ToStrWritesWithDefaultStreamFormatting) {
    EXPECT_EQ(toStr(true), "yes");
    EXPECT_EQ(toStr(false), "no");
    EXPECT_EQ(toStr(42), "42");
    EXPECT_EQ(toStr(7u), "7");
    EXPECT_EQ(toStr(-4L), "-4");
    EXPECT_EQ(toStr(1.5f), "1.5");
    EXPECT_EQ(toStr(0.1f), "0.1");
    EXPECT_EQ(toStr(2.f), "2");
    // Default stream formatting keeps six significant digits, so 1234567 is shortened to
    // 1.23457e+06 and does not read back as the same number.
    EXPECT_EQ(toStr(1234567.f), "1.23457e+06");
    EXPECT_EQ(toStr("text"), "text");
    EXPECT_EQ(toStr(std::string("s")), "s");
    EXPECT_EQ(toStr(Point(1.5f, -2)), "1.5x-2");
    EXPECT_EQ(toStr(Size(3, 4.25f)), "3x4.25");
    EXPECT_EQ(sizeToStr(Size(3, 4.25f)), "3x4.25");
    EXPECT_EQ(rectToStr(Rect(1, 2, 3, 4)), "1x2,3x4");
}

TEST(Conversions, ColorsReadAsSixHexDigitsAndRoundTrip) {
    // Each pair of digits is read separately. In "zz10zz" the outer pairs are no hex numbers and
    // give 0, while the middle 10 is 16. Empty text is white.
    const std::pair<const char*, Color3B> cases[] = {
        {"", Color3B(255, 255, 255)},  {"ff8000", Color3B(255, 128, 0)}, {"FF8000", Color3B(255, 128, 0)},
        {"00000a", Color3B(0, 0, 10)}, {"0a0b0c", Color3B(10, 11, 12)},  {"zz10zz", Color3B(0, 16, 0)},
    };
    for (const auto& [text, color] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(strToColor3B(text), color);
    }
    for (const Color3B color : {Color3B(0, 0, 0), Color3B(1, 128, 255), Color3B(171, 205, 239)}) {
        EXPECT_EQ(strToColor3B(color3BToStr(color)), color);
    }
    // Small parts are padded to two digits, 1 becoming "01"; without that the text would not have
    // the six digits that reading expects.
    EXPECT_EQ(color3BToStr(Color3B(1, 171, 255)), "01abff");
}

TEST(Conversions, ColorOfWrongLengthIsReportedAndReadsAsWhite) {
    for (const char* text : {"12345", "1234567", "f"}) {
        SCOPED_TRACE(text);
        // A new capture for each text means that every wrong length has to log its own line.
        test::LogCapture log;
        EXPECT_EQ(strToColor3B(text), Color3B::WHITE);
        EXPECT_TRUE(log.contains("value.empty( ) || value.size( ) == 6"));
    }
}

TEST(Conversions, BlendKeywordsRoundTripAndUnknownOnesDisableBlending) {
    const std::pair<const char*, BlendFunc> cases[] = {
        {"additive", BlendFunc::ADDITIVE},
        {"disable", BlendFunc::DISABLE},
        {"alphapremultiplied", BlendFunc::ALPHA_PREMULTIPLIED},
        {"alphanonpremultiplied", BlendFunc::ALPHA_NON_PREMULTIPLIED},
    };
    for (const auto& [text, blend] : cases) {
        EXPECT_EQ(strToBlendFunc(text), blend) << text;
        EXPECT_EQ(blendFuncToStr(blend), text);
    }

    test::LogCapture log;
    EXPECT_EQ(strToBlendFunc("Additive"), BlendFunc::DISABLE);
    EXPECT_TRUE(log.contains("Warning: strToBlendFunc not know blending by string [Additive]"));
    // A valid pair of factors that has no keyword gives an empty string, so such a blend does not
    // survive a round trip.
    EXPECT_EQ(blendFuncToStr(BlendFunc{BlendFactor::DstColor, BlendFactor::Zero}), "");
}

TEST(Conversions, StrechModesAndEverythingElseIsNone) {
    // Both case and order count: "XY" and "yx" read as None although "xy" is a mode.
    const std::pair<const char*, Strech::Mode> cases[] = {
        {"min", Strech::Mode::Min}, {"max", Strech::Mode::Max}, {"x", Strech::Mode::X},
        {"y", Strech::Mode::Y},     {"xy", Strech::Mode::XY},   {"", Strech::Mode::None},
        {"XY", Strech::Mode::None}, {"yx", Strech::Mode::None},
    };
    for (const auto& [text, mode] : cases) {
        EXPECT_EQ(strToStrechMode(text), mode) << text;
    }
}

TEST(Conversions, TimeTextHasNoLeadingZeros) {
    // Fractions are cut off, not rounded: 59.9 gives "59". Minutes appear from 60 and hours from
    // 3600, and hours do not roll over into days: 90061 is 25 * 3600 + 61, hence "25:1:1".
    const std::pair<float, const char*> cases[] = {
        {0, "0"},        {5, "5"},        {59.9f, "59"},   {60, "1:0"},     {65, "1:5"},
        {3599, "59:59"}, {3600, "1:0:0"}, {3605, "1:0:5"}, {3661, "1:1:1"}, {90061, "25:1:1"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(floatToTimeString(seconds), text) << seconds;
    }
}

TEST(Conversions, TimeTextClampsNegativeNanAndHugeValues) {
    const float inf = std::numeric_limits<float>::infinity();
    // The cap works out as 277777 * 3600 + 46 * 60 + 40 = 1000000000 seconds. 3e9 is above both
    // the cap and the range of a signed 32-bit integer, and converting a float that is out of
    // range to an integer is undefined, so the clamp has to come first.
    const std::pair<float, const char*> cases[] = {
        {-1, "0"},
        {-inf, "0"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
        {kMaxTimeStringSeconds, "277777:46:40"},
        {3e9f, "277777:46:40"},
        {std::numeric_limits<float>::max(), "277777:46:40"},
        {inf, "277777:46:40"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(floatToTimeString(seconds), text) << seconds;
    }
}

TEST(Conversions, SplitKeepsInnerEmptyPiecesButNoneAfterAFinalDelimiter) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"a,,b,", {"a", "", "b"}}, {"", {}}, {",a", {"", "a"}}, {"a", {"a"}}, {",", {""}},
        {"a,b", {"a", "b"}},
    };
    for (const auto& [text, pieces] : cases) {
        // The piece placed here beforehand shows that split appends to the container and does not
        // clear it; it is removed again before the comparison.
        std::vector<std::string> got{"kept"};
        split(got, text, ',');
        got.erase(got.begin());
        EXPECT_EQ(got, pieces) << '"' << text << '"';
    }
    std::list<std::string> list;
    split(list, "x/y", '/');
    EXPECT_EQ(list, (std::list<std::string>{"x", "y"}));
}

} // namespace
} // namespace sw
