#pragma once

#include <cstdint>

namespace sw::bytemapping {

// The four fixed mappings of enciphered blocks, as 256-entry tables. Each is a permutation
// of 0-255, so every byte value, not only 7-bit text, comes back unchanged. Modes outside
// 1-4 are the identity and have no table (nullptr).
const uint8_t* forwardTable(int mode);
const uint8_t* inverseTable(int mode);

} // namespace sw::bytemapping
