// The end-state hash: FNV-1a over bytes in a fixed order, so equal states give equal digits
// on every machine and unequal ones almost never do.
#include "sw-sim/StateHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace sw::sim {
namespace {

TEST(StateHash, MatchesTheFnv1aReferenceValues) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "cbf29ce484222325"},
        {"a", "af63dc4c8601ec8c"},
        {"foobar", "85944171f73967e8"},
    };
    for (const auto& [text, digits] : cases) {
        SCOPED_TRACE(text);
        StateHash hash;
        // The length leaves out the closing zero byte. With no bytes at all the hash stays at the
        // FNV-1a starting value, which is the first case.
        hash.addBytes(text, std::char_traits<char>::length(text));
        EXPECT_EQ(hash.hex(), digits);
    }
}

TEST(StateHash, IntegersGoLowByteFirstAndStringsCarryTheirLength) {
    StateHash number;
    number.addInt(0x0102030405060708);
    StateHash bytes;
    const unsigned char lowFirst[] = {8, 7, 6, 5, 4, 3, 2, 1};
    bytes.addBytes(lowFirst, sizeof lowFirst);
    EXPECT_EQ(number.value(), bytes.value());

    // Both hold the letters a, b, c in the same order. Without the lengths they would hash alike,
    // and moving a letter between neighbouring names would go unnoticed.
    StateHash split1;
    split1.addString("ab");
    split1.addString("c");
    StateHash split2;
    split2.addString("a");
    split2.addString("bc");
    EXPECT_NE(split1.value(), split2.value());

    StateHash empty;
    empty.addString("");
    EXPECT_NE(empty.value(), StateHash().value()) << "an empty name still counts";
}

TEST(StateHash, RealNumbersCountToTheHundredth) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        std::int64_t hundredths;
    };
    // Halves round away from zero: 0.125 is exact in binary and gives 13, its negative -13. Small
    // negatives and -0.0 count as plain 0. 1e300 is held at 9000000000000000000, which still fits
    // a signed 64-bit integer.
    const Case cases[] = {
        {12.34, 1234}, {12.344, 1234},  {12.346, 1235},
        {0.125, 13},   {-0.125, -13},   {-0.004, 0},
        {-0.0, 0},     {99.999, 10000}, {1e300, 9000000000000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        StateHash real;
        real.addHundredths(c.value);
        StateHash whole;
        whole.addInt(c.hundredths);
        EXPECT_EQ(real.value(), whole.value());
    }
    // NaN has no hundredths, so it needs a fixed mark of its own: different from 0, and the same
    // each time.
    StateHash notANumber;
    notANumber.addHundredths(nan);
    StateHash zero;
    zero.addHundredths(0);
    EXPECT_NE(notANumber.value(), zero.value());
    StateHash again;
    again.addHundredths(nan);
    EXPECT_EQ(notANumber.value(), again.value());
}

} // namespace
} // namespace sw::sim
