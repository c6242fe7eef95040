#pragma once

namespace sw {

// The engine's uniform random number, on a generator of its own so that seeding it does
// not disturb the C library's lrand48 stream the game draws from.
float random01(); // in [0, 1], both ends reachable
void setRandomSeed(unsigned seed);

} // namespace sw
