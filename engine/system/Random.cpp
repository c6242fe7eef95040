#include "system/Random.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace sw {

namespace {

// PCG32 (XSH-RR): small state, good statistics, identical output on every platform.
struct Pcg32 {
    uint64_t state = 0;
    uint64_t increment = 1442695040888963407ull;

    void seed(uint64_t value) {
        state = 0;
        next();
        state += value;
        next();
    }

    uint32_t next() {
        uint64_t old = state;
        state = old * 6364136223846793005ull + increment;
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
};

bool seeded = false;

Pcg32& generator() {
    static Pcg32 pcg = [] {
        Pcg32 g;
        g.seed(0);
        return g;
    }();
    return pcg;
}

} // namespace

float random01() {
    // 24 bits fill a float's mantissa exactly, so every value is representable and 1 is reached.
    constexpr float scale = 1.0f / float((1u << 24) - 1);
    return float(generator().next() >> 8) * scale;
}

void seedRandomness(uint64_t seed) {
    // srand48 keeps the low 32 bits above a fixed 0x330E. Seeds above 32 bits fold their high
    // half into those 16 bits, so they differ from their low half's stream while every
    // smaller seed replays exactly as srand48 gives it.
    const auto low = static_cast<uint32_t>(seed);
    const auto high = static_cast<uint32_t>(seed >> 32);
    auto fold = static_cast<uint16_t>((high * 0x9E3779B1u) >> 16);
    if (fold == 0 && high != 0) {
        fold = 1;
    }
    unsigned short state[3] = {static_cast<unsigned short>(0x330E ^ fold),
                               static_cast<unsigned short>(low & 0xffffu),
                               static_cast<unsigned short>(low >> 16)};
    seed48(state);
    generator().seed(seed);
    seeded = true;
}

void seedRandomnessFromClockUnlessSeeded() {
    if (!seeded) {
        seedRandomness(static_cast<uint64_t>(std::time(nullptr)));
    }
}

bool isRandomnessSeeded() {
    return seeded;
}

void resetRandomness() {
    // An unseeded 48-bit generator starts from a zero state (glibc); seed48 also restores
    // the multiplier and addend.
    unsigned short zero[3] = {0, 0, 0};
    seed48(zero);
    generator().seed(0);
    seeded = false;
}

} // namespace sw
