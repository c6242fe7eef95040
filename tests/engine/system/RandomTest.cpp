#include "system/Random.h"
#include "system/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace sw {
namespace {

std::vector<float> draw(unsigned seed, int count) {
    setRandomSeed(seed);
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(random01());
    return values;
}

TEST(Random, SameSeedRepeatsTheSequence) {
    for (unsigned seed : {0u, 1u, 42u, 0xffffffffu}) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(draw(seed, 64), draw(seed, 64));
    }
}

TEST(Random, DifferentSeedsGiveDifferentSequences) {
    EXPECT_NE(draw(1, 16), draw(2, 16));
    EXPECT_NE(draw(0, 16), draw(1, 16));
}

TEST(Random, StaysInTheUnitIntervalAndSpreadsOverIt) {
    const std::vector<float> values = draw(7, 20000);
    int buckets[10] = {};
    double sum = 0;
    for (float v : values) {
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        buckets[std::min(int(v * 10), 9)]++;
        sum += v;
    }
    EXPECT_NEAR(sum / values.size(), 0.5, 0.01);
    for (int count : buckets)
        EXPECT_NEAR(count, 2000, 200);
}

TEST(Random, SeedingDoesNotTouchTheCLibraryGenerator) {
    srand48(5);
    const long expected = lrand48();
    srand48(5);
    setRandomSeed(99);
    random01();
    EXPECT_EQ(lrand48(), expected);
}

TEST(Clock, NeverGoesBack) {
    double previous = monotonicSeconds();
    for (int i = 0; i < 1000; ++i) {
        const double now = monotonicSeconds();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

} // namespace
} // namespace sw
