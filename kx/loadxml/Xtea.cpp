/*
 * Enciphers and deciphers blocks of two 32-bit words in 32 cycles, and converts between text and
 * such words. Each half of a cycle changes one word by a mix of the other word, the running sum
 * and a key word that the sum selects. All arithmetic wraps modulo 2^32, which lets decrypt undo
 * every addition by a subtraction.
 */
#include "loadxml/Xtea.h"

namespace sw::xtea {

namespace {

constexpr uint32_t kDelta = 0x9E3779B9;
constexpr int kCycles = 32;
// The product 0x13C6EF3720 wraps to its low 32 bits, the sum at which crypt ends and decrypt must
// start.
constexpr uint32_t kFinalSum = kDelta * kCycles;
static_assert(kFinalSum == 0xC6EF3720);

uint32_t mix(uint32_t v, uint32_t sum, uint32_t keyWord) {
    return (((v << 4) ^ (v >> 5)) + (v ^ sum)) + keyWord;
}

} // namespace

void crypt(Block& block, const Key& key) {
    uint32_t y = block[0];
    uint32_t z = block[1];
    uint32_t sum = 0;
    for (int i = 0; i < kCycles; ++i) {
        y += mix(z, sum, key[sum & 3]);
        sum += kDelta;
        z += mix(y, sum, key[(sum >> 11) & 3]);
    }
    block = {y, z};
}

void decrypt(Block& block, const Key& key) {
    uint32_t y = block[0];
    uint32_t z = block[1];
    uint32_t sum = kFinalSum;
    for (int i = 0; i < kCycles; ++i) {
        // The steps of crypt run in reverse: z changed last, under the advanced sum, so it is
        // restored first, before the sum steps back for y.
        z -= mix(y, sum, key[(sum >> 11) & 3]);
        sum -= kDelta;
        y -= mix(z, sum, key[sum & 3]);
    }
    block = {y, z};
}

void convertKeyToXtea(const std::string& text, Key& key) {
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = char4ToUint32(text, 4 * i);
}

uint32_t char4ToUint32(const std::string& text, size_t offset) {
    uint32_t word = 0;
    for (size_t j = 0; j < 4; ++j) {
        // Testing offset first keeps the subtraction from wrapping. For "abcde" at offset 4 only
        // the "e" is inside, giving 0x00000065.
        if (offset < text.size() && j < text.size() - offset)
            word |= uint32_t(static_cast<unsigned char>(text[offset + j])) << (8 * j);
    }
    return word;
}

void unit32ToCahr4(uint32_t word, std::string& text, size_t offset) {
    for (size_t j = 0; j < 4; ++j) {
        if (offset < text.size() && j < text.size() - offset)
            text[offset + j] = static_cast<char>(word >> (8 * j));
    }
}

} // namespace sw::xtea
