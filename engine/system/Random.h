#pragma once

#include <cstdint>

namespace sw {

// The engine's uniform random number, on a generator of its own so that drawing from it does
// not disturb the C library's lrand48 stream the game draws from.
float random01(); // in [0, 1], both ends reachable

// Seeds both random sources of the process: the C library's 48-bit generator (a seed below
// 2^32 exactly as srand48 takes it; the high half of a larger one is folded into the rest of
// its state) and the engine's uniform source (all 64 bits). The one call that fixes a
// run's randomness; a later call starts both sequences over.
void seedRandomness(uint64_t seed);
// Seeds both sources from the clock, unless a seed was set since start-up (or the last
// resetRandomness); the application calls this once, when it is created.
void seedRandomnessFromClockUnlessSeeded();
bool isRandomnessSeeded();
// Both sources as a fresh process has them, and no seed set.
void resetRandomness();

} // namespace sw
