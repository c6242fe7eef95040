/*
 * Pins the block cipher used for containers, its key conversion and its conversion between text
 * and 32-bit words. Fixed vectors are run through crypt and back through decrypt, and a textbook
 * XTEA in this file shows that the two ciphers are not interchangeable. A change that breaks a
 * vector would also make data enciphered earlier unreadable.
 */
#include "loadxml/Xtea.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

// The key starts zeroed, so words the text does not reach compare as 0.
xtea::Key keyOf(const std::string& text) {
    xtea::Key key{};
    xtea::convertKeyToXtea(text, key);
    return key;
}

// The textbook cipher, to show that ours is a different one.
xtea::Block standardXtea(xtea::Block block, const xtea::Key& k) {
    uint32_t y = block[0], z = block[1], sum = 0;
    // Each pass does two rounds. The sum must grow between them, as the first picks its key word
    // from the old sum and the second from the new one.
    for (int i = 0; i < 32; ++i) {
        y += (((z << 4) ^ (z >> 5)) + z) ^ (sum + k[sum & 3]);
        sum += 0x9E3779B9;
        z += (((y << 4) ^ (y >> 5)) + y) ^ (sum + k[(sum >> 11) & 3]);
    }
    return {y, z};
}

struct VectorCase {
    xtea::Block plain;
    xtea::Block cipher;
};

class XteaVectors : public testing::TestWithParam<VectorCase> {};

// Vectors computed independently from the round description.
TEST_P(XteaVectors, CryptGivesPinnedBlockAndDecryptRestoresIt) {
    // The text has 17 characters, so its last one plays no part in the key.
    const xtea::Key key = keyOf("stonewatch-key-16");
    xtea::Block block = GetParam().plain;
    // Both calls work in place, so decrypt starts from the block that was just checked.
    xtea::crypt(block, key);
    EXPECT_EQ(block, GetParam().cipher);
    xtea::decrypt(block, key);
    EXPECT_EQ(block, GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Blocks, XteaVectors,
                         testing::Values(VectorCase{{0, 0}, {0xf29af3e1, 0xd364923a}},
                                         VectorCase{{5, 1}, {0xc53a296c, 0x2ca0960e}},
                                         VectorCase{{0xFFFFFFFF, 0x12345678}, {0x1f5036b0, 0xa381a492}}));

TEST(Xtea, StandardXteaBlocksDoNotDecipher) {
    const xtea::Key key = keyOf("stonewatch-key-16");
    xtea::Block block = standardXtea({5, 1}, key);
    xtea::decrypt(block, key);
    EXPECT_NE(block, (xtea::Block{5, 1}));
}

TEST(Xtea, OnlyTheFirstSixteenKeyBytesCount) {
    EXPECT_EQ(keyOf("0123456789abcdefXYZ"), keyOf("0123456789abcdef"));
    EXPECT_NE(keyOf("0123456789abcdeF"), keyOf("0123456789abcdef"));
    // 'a' is 0x61 and lands in the low byte, 'b' is 0x62 in the next one, which gives 0x6261; the
    // other words stay 0.
    EXPECT_EQ(keyOf("ab"), (xtea::Key{0x6261, 0, 0, 0}));
}

TEST(Xtea, WordsAreLittleEndianAndStayInsideTheText) {
    EXPECT_EQ(xtea::char4ToUint32("\x01\x02\x03\x04", 0), 0x04030201u);
    // Just two bytes are left: 0xFF + (0x80 << 8) = 0x80FF. They must be read as unsigned, or sign
    // extension would fill the upper bits.
    EXPECT_EQ(xtea::char4ToUint32("xx\xFF\x80", 2), 0x80FFu);
    EXPECT_EQ(xtea::char4ToUint32("abc", 7), 0u);

    std::string text = "......";
    // Only two of the four bytes fit behind offset 4; the text is never made longer, and at offset
    // 100 nothing is written.
    xtea::unit32ToCahr4(0x64636261, text, 4);
    EXPECT_EQ(text, "....ab");
    xtea::unit32ToCahr4(0x64636261, text, 0);
    EXPECT_EQ(text, "abcdab");
    xtea::unit32ToCahr4(0x64636261, text, 100);
    EXPECT_EQ(text, "abcdab");
}

} // namespace
} // namespace sw
