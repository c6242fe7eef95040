/*
 * Checks the seeding of two random sources, the engine's random01 and the C library's lrand48. One
 * seed fixes both, yet drawing from one must not advance the other. The helpers draw from one or
 * both streams so that tests can compare whole sequences. The last test covers the monotonic
 * clock.
 */
#include "system/Random.h"
#include "system/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace sw {
namespace {

// Seeding on every call makes the result depend on the arguments alone.
std::vector<float> draw(unsigned seed, int count) {
    seedRandomness(seed);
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
        // A value of exactly 1 is allowed and would give index 10, so it is put into the last
        // bucket.
        buckets[std::min(int(v * 10), 9)]++;
        sum += v;
    }
    // With 20000 draws each tenth should get about 2000. The seed is fixed, so the outcome is the
    // same on every run and the tolerances cannot fail by chance.
    EXPECT_NEAR(sum / values.size(), 0.5, 0.01);
    for (int count : buckets)
        EXPECT_NEAR(count, 2000, 200);
}

TEST(Random, DrawingDoesNotTouchTheCLibraryGenerator) {
    seedRandomness(5);
    // This is the first number after seeding. It must come out again when two random01 draws are
    // made in between.
    const long expected = lrand48();
    seedRandomness(5);
    random01();
    random01();
    EXPECT_EQ(lrand48(), expected);
}

std::vector<long> lrand48Stream(uint64_t seed, int count) {
    seedRandomness(seed);
    std::vector<long> values;
    for (int i = 0; i < count; ++i)
        values.push_back(lrand48());
    return values;
}

TEST(Random, SeedsBelow32BitsGiveTheCLibraryStreamAndLargerSeedsUseEveryBit) {
    for (unsigned seed : {0u, 7u, 0xffffffffu}) {
        SCOPED_TRACE(seed);
        // The C library is seeded directly here to get the reference stream for the same seed.
        srand48(long(seed));
        std::vector<long> expected;
        for (int i = 0; i < 8; ++i)
            expected.push_back(lrand48());
        EXPECT_EQ(lrand48Stream(seed, 8), expected);
    }
    // This seed has the same low 32 bits as 7, and srand48 uses only those. Different streams
    // therefore prove that the high bits count, and the all-ones seed is compared with 0xffffffff
    // for the same reason.
    const uint64_t high = (uint64_t(1) << 32) + 7;
    EXPECT_NE(lrand48Stream(high, 8), lrand48Stream(7, 8));
    EXPECT_NE(lrand48Stream(~uint64_t(0), 8), lrand48Stream(0xffffffffu, 8));
    seedRandomness(high);
    const float first = random01();
    seedRandomness(7);
    EXPECT_NE(random01(), first);
}

// Both streams of one seed: what a replay of a run depends on.
std::pair<std::vector<long>, std::vector<float>> streams(int count) {
    std::pair<std::vector<long>, std::vector<float>> drawn;
    for (int i = 0; i < count; ++i) {
        drawn.first.push_back(lrand48());
        drawn.second.push_back(random01());
    }
    return drawn;
}

TEST(Random, OneSeedFixesBothSourcesAndTheClockDoesNotOverrideIt) {
    resetRandomness();
    EXPECT_FALSE(isRandomnessSeeded());
    seedRandomness(77);
    const auto expected = streams(8);

    seedRandomness(77);
    // A seed is already set, so this call must leave both streams alone.
    seedRandomnessFromClockUnlessSeeded();
    EXPECT_EQ(streams(8), expected);
    // The comma operator seeds with 78 before the streams are drawn, showing that the comparison
    // can tell seeds apart.
    EXPECT_NE((seedRandomness(78), streams(8)), expected);

    // The clock seeds once a reset has forgotten the seed, and that counts as a seed.
    resetRandomness();
    seedRandomnessFromClockUnlessSeeded();
    EXPECT_TRUE(isRandomnessSeeded());
    // An explicit seed replaces the one taken from the clock.
    seedRandomness(77);
    EXPECT_EQ(streams(8), expected);
}

// The unseeded state is itself a fixed starting point: the seed of 3 used in between leaves no
// trace.
TEST(Random, ResetGivesTheSameStreamsEveryTime) {
    resetRandomness();
    const auto first = streams(8);
    seedRandomness(3);
    resetRandomness();
    EXPECT_EQ(streams(8), first);
    EXPECT_FALSE(isRandomnessSeeded());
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
