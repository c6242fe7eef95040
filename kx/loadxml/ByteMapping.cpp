/*
 * Builds, at compile time, the lookup tables that replace each byte value by another and back.
 * Both accessors return pointers into one constant set, so callers share the tables, never free
 * them and may keep the pointers for the whole run. Modes count from 1 and the tables from 0,
 * hence the subtraction.
 */
#include "loadxml/ByteMapping.h"

#include <array>
#include <cstddef>

namespace sw::bytemapping {

namespace {

struct Affine {
    uint8_t mask;
    uint8_t factor; // odd, so multiplication is invertible modulo 256
    uint8_t offset;
};

// Changing any of these makes every shipped container and every saved store unreadable.
constexpr std::array<Affine, 4> kModes{{
    {0x5A, 0x4D, 0x1F},
    {0x33, 0xA7, 0x6B},
    {0xC9, 0x25, 0x91},
    {0x0F, 0xDB, 0x3C},
}};

using Table = std::array<uint8_t, 256>;

struct Tables {
    std::array<Table, 4> forward{};
    std::array<Table, 4> inverse{};
};

constexpr Tables makeTables() {
    Tables tables;
    for (std::size_t m = 0; m < kModes.size(); ++m) {
        for (unsigned b = 0; b < 256; ++b) {
            // The cast keeps the low eight bits: mode 1 takes byte 0 to 0x5A * 0x4D + 0x1F = 6961,
            // which is 0x31 modulo 256, and its inverse table then holds 0 at 0x31.
            auto mapped = static_cast<uint8_t>((b ^ kModes[m].mask) * kModes[m].factor + kModes[m].offset);
            tables.forward[m][b] = mapped;
            tables.inverse[m][mapped] = static_cast<uint8_t>(b);
        }
    }
    return tables;
}

constexpr Tables kTables = makeTables();

bool isMapped(int mode) {
    return mode >= 1 && mode <= 4;
}

} // namespace

const uint8_t* forwardTable(int mode) {
    return isMapped(mode) ? kTables.forward[mode - 1].data() : nullptr;
}

const uint8_t* inverseTable(int mode) {
    return isMapped(mode) ? kTables.inverse[mode - 1].data() : nullptr;
}

} // namespace sw::bytemapping
