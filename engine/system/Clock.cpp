/*
 * Provides a monotonic clock for measuring intervals and a wall clock that can be frozen or
 * started at a chosen second. One static object holds the wall clock's mode; the setters replace
 * it whole and wallSeconds() reads it on every call.
 */
#include "system/Clock.h"

#include <chrono>
#include <cmath>

namespace sw {

namespace {

enum class WallMode { System, Fixed, Advancing };

struct WallClock {
    WallMode mode = WallMode::System;
    int64_t start = 0;
    double monotonicAtStart = 0;
};

WallClock& wall() {
    static WallClock clock;
    return clock;
}

} // namespace

double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t wallSeconds() {
    const WallClock& clock = wall();
    switch (clock.mode) {
    case WallMode::Fixed:
        return clock.start;
    // With a start of 1000 and 2.7 seconds elapsed since it was set, the answer is 1002.
    case WallMode::Advancing:
        // Whole seconds elapsed, so the clock ticks as the system's does.
        return clock.start + static_cast<int64_t>(std::floor(monotonicSeconds() - clock.monotonicAtStart));
    case WallMode::System:
        break;
    }
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void setWallClockFixed(int64_t seconds) {
    wall() = {WallMode::Fixed, seconds, 0};
}

void setWallClockStart(int64_t seconds) {
    wall() = {WallMode::Advancing, seconds, monotonicSeconds()};
}

void resetWallClock() {
    wall() = {};
}

} // namespace sw
