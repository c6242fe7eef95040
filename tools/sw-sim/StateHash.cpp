/*
 * Feeds values into a running 64-bit FNV-1a hash; addString and addHundredths reduce their input
 * to addInt and addBytes. The state depends on the order of the calls, so reordering them changes
 * the result.
 */
#include "sw-sim/StateHash.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace sw::sim {

namespace {

constexpr std::uint64_t kPrime = 1099511628211ull;
// Hundredths beyond this are out of int64's range; no battle value comes near.
constexpr double kLargest = 9.0e18;

} // namespace

void StateHash::addBytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        // The exclusive or comes before the multiplication, as FNV-1a requires; the unsigned
        // product wraps modulo 2^64.
        _state ^= bytes[i];
        _state *= kPrime;
    }
}

void StateHash::addString(std::string_view text) {
    addInt(static_cast<std::int64_t>(text.size()));
    addBytes(text.data(), text.size());
}

void StateHash::addInt(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
    addBytes(bytes, sizeof bytes);
}

void StateHash::addHundredths(double value) {
    if (std::isnan(value)) {
        // No clamped number reaches this value, as -kLargest lies above it.
        addInt(std::numeric_limits<std::int64_t>::min());
        return;
    }
    addInt(std::llround(std::clamp(value * 100.0, -kLargest, kLargest)));
}

std::string StateHash::hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(_state));
    return text;
}

} // namespace sw::sim
