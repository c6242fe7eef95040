#pragma once

#include <array>
#include <cstdint>
#include <string>

// A 64-bit block cipher with XTEA's delta, rounds and key schedule but its own mixing term
// (the three parts are added), so it is incompatible with standard XTEA in both directions.
namespace sw::xtea {

using Block = std::array<uint32_t, 2>;
using Key = std::array<uint32_t, 4>;

void crypt(Block& block, const Key& key);
void decrypt(Block& block, const Key& key);

// Only the first 16 bytes of the text count; missing bytes read as zero.
void convertKeyToXtea(const std::string& text, Key& key);
// Little-endian: byte j of the word is text[offset + j], 0 past the end of the text.
uint32_t char4ToUint32(const std::string& text, size_t offset);
// Writes the word's bytes that fall inside the text; the text is never extended.
void unit32ToCahr4(uint32_t word, std::string& text, size_t offset);

} // namespace sw::xtea
