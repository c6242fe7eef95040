#pragma once

#include <cstdint>

namespace sw {

// Seconds on a clock that never goes back; its origin is arbitrary, only differences count.
double monotonicSeconds();

// Wall-clock seconds since the epoch: the one way the code reads the date and time, so that
// tests and the runner can set it. By default the system's clock.
int64_t wallSeconds();
// From now on wallSeconds() answers `seconds` until the clock is set again.
void setWallClockFixed(int64_t seconds);
// From now on wallSeconds() starts at `seconds` and advances with monotonic time.
void setWallClockStart(int64_t seconds);
// Back to the system's clock (the engine reset does this).
void resetWallClock();

} // namespace sw
