#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Foundation/Utilities/CityHash.h"
#include "Runtime/Foundation/Utilities/Hash128.h"
#include "Runtime/Foundation/Utilities/SpookyHash.h"
#include "Runtime/Foundation/Utilities/XxHash32.h"

namespace
{
std::string HashingText(const core::string& s) { return std::string(s.c_str(), s.size()); }

// The reference test message of SpookyHash: byte i holds i + 128.
std::vector<uint8_t> SpookyMessage()
{
    std::vector<uint8_t> m(512);
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = static_cast<uint8_t>(i + 128);
    return m;
}

// The reference test data of CityHash: 1 MB from its fixed generator.
const std::vector<uint8_t>& CityTestData()
{
    static const std::vector<uint8_t> data = [] {
        const uint64_t k0 = 0xc3a5c85c97cb3127ULL;
        std::vector<uint8_t> d(1 << 20);
        uint64_t a = 9, b = 777;
        for (size_t i = 0; i < d.size(); ++i)
        {
            a += b;
            b += a;
            a = (a ^ (a >> 41)) * k0;
            b = (b ^ (b >> 41)) * k0 + i;
            d[i] = static_cast<uint8_t>(b >> 37);
        }
        return d;
    }();
    return data;
}
}  // namespace

TEST(SpookyHash, MatchesThePublishedV2ResultsOnBothPaths)
{
    // Low 32 bits of the first word, seeds 0, for the first `length` bytes of the test message.
    // Lengths below 192 take the short path, 192 and above the block path.
    const struct { size_t length; uint32_t expected; } cases[] = {
        {0, 0x6bf50919}, {1, 0x70de1d26}, {15, 0x83ec01f9}, {16, 0xf274736c}, {31, 0x027bca7c},
        {32, 0xe5cfc8b6}, {95, 0x3abae1cb}, {96, 0x1499b81a}, {191, 0xe13d9e19}, {192, 0x77e012bd},
        {193, 0x2d05114c}, {287, 0xc22c642d}, {288, 0x47880140}, {511, 0xcc1c8250},
    };
    const std::vector<uint8_t> message = SpookyMessage();
    for (const auto& c : cases)
    {
        uint64_t seed1 = 0, seed2 = 0;
        ComputeSpookyHash128(message.data(), c.length, seed1, seed2);
        EXPECT_EQ(static_cast<uint32_t>(seed1), c.expected) << c.length;
    }
}

TEST(SpookyHash, IsIndependentOfAlignmentAndChainsThroughItsSeeds)
{
    const std::vector<uint8_t> message = SpookyMessage();
    std::vector<uint8_t> shifted(message.size() + 3);
    memcpy(shifted.data() + 3, message.data(), message.size());
    for (size_t length : {7u, 40u, 191u, 300u})
    {
        uint64_t a1 = 0, a2 = 0, b1 = 0, b2 = 0;
        ComputeSpookyHash128(message.data(), length, a1, a2);
        ComputeSpookyHash128(shifted.data() + 3, length, b1, b2);
        EXPECT_EQ(a1, b1);
        EXPECT_EQ(a2, b2);
    }

    // A hash over pieces passes each result on as the next seeds; the seeds do change the result.
    uint64_t s1 = 0, s2 = 0;
    ComputeSpookyHash128(message.data(), 24, s1, s2);
    Hash128 chained(s1, s2);
    ComputeSpookyHash128(message.data() + 24, 200, chained);
    uint64_t u1 = 0, u2 = 0;
    ComputeSpookyHash128(message.data() + 24, 200, u1, u2);
    EXPECT_NE(chained, Hash128(u1, u2));
    ComputeSpookyHash128(message.data() + 24, 200, s1, s2);
    EXPECT_EQ(chained, Hash128(s1, s2));
}

TEST(CityHash, MatchesThePublishedVersion11Results)
{
    // CityHash64 of the reference data at offset i * i with length i.
    const uint64_t expected[] = {
        0x9ae16a3b2f90404fULL, 0x541150e87f415e96ULL, 0x0f3786a4b25827c1ULL,
        0xef923a7a1af78eabULL, 0x11df592596f41d88ULL, 0x831f448bdc5600b3ULL,
    };
    const std::vector<uint8_t>& data = CityTestData();
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i)
        EXPECT_EQ(CityHash64(data.data() + i * i, i), expected[i]) << i;
}

TEST(CityHash, EveryLengthClassReadsOnlyItsOwnBytes)
{
    // Lengths on both sides of each path boundary (16, 32, 64, and the 64-byte rounds): the hash
    // depends on every byte in range and on none outside it.
    const std::vector<uint8_t>& data = CityTestData();
    for (size_t length : {1u, 8u, 16u, 17u, 32u, 33u, 64u, 65u, 128u, 129u, 255u, 300u})
    {
        std::vector<uint8_t> copy(data.begin() + 1000, data.begin() + 1000 + length + 16);
        const uint64_t h = CityHash64(copy.data() + 8, length);
        copy[7] ^= 1;
        copy[8 + length] ^= 1;
        EXPECT_EQ(CityHash64(copy.data() + 8, length), h) << length;
        for (size_t i : {size_t(0), length / 2, length - 1})
        {
            copy[8 + i] ^= 0x10;
            EXPECT_NE(CityHash64(copy.data() + 8, length), h) << length << " byte " << i;
            copy[8 + i] ^= 0x10;
        }
    }
}

TEST(Hash128, WritesHexTextInByteOrder)
{
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    const core::string text = HashToHexString(bytes);
    EXPECT_EQ(HashingText(text), "000102030405060708090a0b0c0d0e0f");
    EXPECT_EQ(text.get_memory_label(), kMemString);

    // Words of a SpookyHash result are stored little-endian.
    EXPECT_EQ(HashingText(HashToHexString(Hash128(0x0123456789abcdefULL, 0xf0e1d2c3b4a59687ULL))),
              "efcdab89674523018796a5b4c3d2e1f0");
}

TEST(Hash128, FoldsItsFourWordsByXor)
{
    const uint32_t equal[4] = {0xdeadbeef, 0xdeadbeef, 0xdeadbeef, 0xdeadbeef};
    EXPECT_EQ(FoldHash128(equal), 0u);
    const uint32_t words[4] = {0x1, 0x20, 0x300, 0x4000};
    EXPECT_EQ(FoldHash128(words), 0x4321u);
    EXPECT_EQ(FoldHash128(Hash128(0x0000002000000001ULL, 0x0000400000000300ULL)), 0x4321u);
}

TEST(XxHash32, WrapsTheLibraryHash)
{
    EXPECT_EQ(ComputeXxHash32("", 0), 0x02cc5d05u);
    EXPECT_NE(ComputeXxHash32("tile", 4), ComputeXxHash32("tile", 4, 1));
}
