/*
 * Pins the byte format of an encoded block and of length-prefixed chunks. A block is a mode byte,
 * a 32-bit little-endian length N and the payload, which modes 1 to 4 pass through a substitution
 * table. The tests check the round trip, the tables themselves and blocks built by hand, including
 * cut-off ones. Chunks are written and read through cursors that move forward on success and stay
 * put on failure.
 */
#include "loadxml/ByteMapping.h"
#include "loadxml/Crypto.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace sw {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const CryptoData& data) {
    return Bytes(data.begin(), data.end());
}

CryptoData dataOf(const Bytes& bytes) {
    return CryptoData(bytes);
}

Bytes allByteValues() {
    Bytes bytes;
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<uint8_t>(b));
    return bytes;
}

// Header of a block: mode, then N little-endian.
Bytes header(int8_t mode, uint32_t n) {
    // The narrowing casts keep the low eight bits, so mode -1 becomes 0xFF and N = 0x0102 gives 02
    // 01 00 00.
    return {static_cast<uint8_t>(mode), static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
            static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
}

// The first argument is taken by value, so it can be extended and returned without touching the
// caller's data.
Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct RoundTripCase {
    const char* name;
    Bytes data;
};

// Found by gtest through its argument type; failures then show the case name instead of a dump of
// bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class BlockRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(BlockRoundTrip, DecodeRestoresEncodedDataAndBlockIsHeaderPlusPayload) {
    const Bytes& data = GetParam().data;
    CryptoData block = encode(dataOf(data));
    // Five bytes of header, one for the mode and four for N; the payload keeps its length because
    // bytes are replaced one for one.
    ASSERT_EQ(block.size(), 5 + data.size());
    Bytes head(block.begin(), block.begin() + 5);
    EXPECT_EQ(head, header(1, static_cast<uint32_t>(data.size())));
    EXPECT_EQ(bytesOf(decode(block)), data);
}

// The names become part of the test names, so they have to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Data, BlockRoundTrip,
                         testing::Values(RoundTripCase{"Empty", {}}, RoundTripCase{"OneByte", {'a'}},
                                         RoundTripCase{"Ascii", Bytes{'<', 'r', '/', '>', ' ', '&', '"', 0}},
                                         RoundTripCase{"Utf8", Bytes{0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F,
                                                                     0x8F, 0xB0}},
                                         RoundTripCase{"AllByteValues", allByteValues()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Block, EncodingIsPinnedSoShippedContainersStayReadable) {
    // A round trip would still pass if a table and its inverse changed together. Fixed output
    // bytes catch that, since data encoded earlier would no longer decode.
    EXPECT_EQ(bytesOf(encode(CryptoData(std::string("Hi<")))), (Bytes{1, 3, 0, 0, 0, 0x89, 0x76, 0xCD}));
}

TEST(ByteMapping, EveryMappedModeIsAPermutationWithItsInverse) {
    for (int mode = 1; mode <= 4; ++mode) {
        const uint8_t* forward = bytemapping::forwardTable(mode);
        const uint8_t* inverse = bytemapping::inverseTable(mode);
        // Stops here on a missing table, because the next lines read 256 bytes from each pointer.
        ASSERT_TRUE(forward && inverse);
        // 256 distinct images of 256 inputs mean that no two bytes collide, so the mapping can be
        // undone.
        std::set<uint8_t> images(forward, forward + 256);
        EXPECT_EQ(images.size(), 256u) << "mode " << mode;
        for (int b = 0; b < 256; ++b)
            EXPECT_EQ(inverse[forward[b]], b) << "mode " << mode;
    }
    // Modes outside 1 to 4 have no table, which callers must check before indexing.
    for (int mode : {0, 5, 7, -1, -128})
        EXPECT_EQ(bytemapping::forwardTable(mode), nullptr) << "mode " << mode;
}

TEST(ByteMapping, ModesDifferFromEachOtherAndFromIdentity) {
    for (int a = 1; a <= 4; ++a) {
        const uint8_t* table = bytemapping::forwardTable(a);
        EXPECT_NE(Bytes(table, table + 256), allByteValues()) << "mode " << a;
        // Starting at a + 1 compares each pair once, six pairs for four modes.
        for (int b = a + 1; b <= 4; ++b)
            EXPECT_NE(Bytes(table, table + 256),
                      Bytes(bytemapping::forwardTable(b), bytemapping::forwardTable(b) + 256));
    }
}

struct DecodeCase {
    const char* name;
    Bytes block;
    Bytes expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class BlockDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(BlockDecode, GivesExpectedData) {
    EXPECT_EQ(bytesOf(decode(dataOf(GetParam().block))), GetParam().expected);
}

// Encodes with the forward table, so that decode has to apply the inverse. The mode must be 1 to
// 4, as the table pointer is not checked.
Bytes mappedBy(int mode, const Bytes& plain) {
    Bytes out;
    for (uint8_t b : plain)
        out.push_back(bytemapping::forwardTable(mode)[b]);
    return out;
}

const Bytes kPlain{'a', 'b', 0xC3, 0xA9};

// Input shorter than the header, or with an N beyond the bytes present, gives empty data and not a
// shortened payload. NHuge guards the bounds check: in 32 bits, 5 + 0xFFFFFFFF wraps to 4 and
// would look small enough. Unmapped modes hand the payload through unchanged, and bytes after the
// first N are ignored.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockDecode,
    testing::Values(DecodeCase{"NoBytes", {}, {}}, DecodeCase{"FourBytes", {1, 0, 0, 0}, {}},
                    DecodeCase{"HeaderOnly", header(1, 0), {}},
                    DecodeCase{"NOneTooLong", concat(header(0, 3), {'a', 'b'}), {}},
                    DecodeCase{"NHuge", concat(header(0, 0xFFFFFFFF), {'a', 'b'}), {}},
                    DecodeCase{"Mode0Unchanged", concat(header(0, 4), kPlain), kPlain},
                    DecodeCase{"Mode7Unchanged", concat(header(7, 4), kPlain), kPlain},
                    DecodeCase{"ModeMinus1Unchanged", concat(header(-1, 4), kPlain), kPlain},
                    DecodeCase{"Mode2", concat(header(2, 4), mappedBy(2, kPlain)), kPlain},
                    DecodeCase{"Mode3", concat(header(3, 4), mappedBy(3, kPlain)), kPlain},
                    DecodeCase{"Mode4", concat(header(4, 4), mappedBy(4, kPlain)), kPlain},
                    DecodeCase{
                        "TrailingBytesIgnored", concat(header(0, 2), {'a', 'b', 'c', 'd'}), {'a', 'b'}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CryptoData, TextStopsAtFirstZeroByte) {
    EXPECT_EQ(CryptoData(Bytes{'a', 'b', 0, 'c'}).toString(), "ab");
    EXPECT_EQ(CryptoData(std::string("abc")).toString(), "abc");
    // A buffer made from a size reads as empty text because its first byte is zero, yet it still
    // reports three bytes.
    EXPECT_EQ(CryptoData(3).toString(), "");
    EXPECT_EQ(CryptoData(3).size(), 3u);
}

TEST(Chunk, WrittenChunksReadBackInOrderAndSkip) {
    // Room for exactly three chunks: a 4-byte length before each, and payloads of 3, 0 and 2
    // bytes, 17 in all.
    CryptoData buffer(4 + 3 + 4 + 0 + 4 + 2);
    ChunkWriteCursor writer{buffer.data(), buffer.data() + buffer.size()};
    ASSERT_TRUE(writeChunk(dataOf({'a', 'b', 'c'}), writer));
    ASSERT_TRUE(writeChunk(CryptoData(), writer));
    ASSERT_TRUE(writeChunk(dataOf({'x', 'y'}), writer));
    EXPECT_EQ(writer.pos, writer.end);
    // Even an empty chunk needs four bytes for its length, and none are left.
    EXPECT_FALSE(writeChunk(CryptoData(), writer));

    ChunkReadCursor reader{buffer.data(), buffer.data() + buffer.size()};
    CryptoData chunk;
    ASSERT_TRUE(readChunk(chunk, reader));
    EXPECT_EQ(bytesOf(chunk), (Bytes{'a', 'b', 'c'}));
    // Steps over the empty chunk; the next read must therefore land on x and y.
    ASSERT_TRUE(skipChunk(reader));
    ASSERT_TRUE(readChunk(chunk, reader));
    EXPECT_EQ(bytesOf(chunk), (Bytes{'x', 'y'}));
    EXPECT_EQ(reader.pos, reader.end);
}

TEST(Chunk, ChunkRunningPastTheEndFailsAndLeavesCursor) {
    // In turn: no bytes, an incomplete length, a length of 3 with two bytes behind it, and the
    // largest length, which must not overflow the bounds check.
    for (const Bytes& bytes :
         {Bytes{}, Bytes{2, 0, 0}, Bytes{3, 0, 0, 0, 'a', 'b'}, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1}}) {
        CryptoData data(bytes);
        ChunkReadCursor cursor{data.data(), data.data() + data.size()};
        // Filled beforehand to show that a failed read leaves the output alone, just as the cursor
        // stays at the start.
        CryptoData chunk(std::string("kept"));
        EXPECT_FALSE(readChunk(chunk, cursor));
        EXPECT_FALSE(skipChunk(cursor));
        EXPECT_EQ(cursor.pos, data.data());
        EXPECT_EQ(chunk.toString(), "kept");
    }
}

} // namespace
} // namespace sw
