#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sw::sim {

// The 64-bit FNV-1a hash a simulated battle's end state is reported by. Values are fed as
// bytes in a fixed order, independent of the machine: integers as eight bytes, low byte
// first; strings with their length first, so neighbouring strings cannot trade characters;
// real numbers rounded to hundredths, so the last bits of a position or a health do not count.
class StateHash {
public:
    void addBytes(const void* data, std::size_t size);
    void addString(std::string_view text);
    void addInt(std::int64_t value);
    // Rounded to the nearest 1/100, halves away from zero; not-a-number has a value of its own.
    void addHundredths(double value);

    std::uint64_t value() const { return _state; }
    // Sixteen lower-case hexadecimal digits.
    std::string hex() const;

private:
    std::uint64_t _state = 14695981039346656037ull;
};

} // namespace sw::sim
