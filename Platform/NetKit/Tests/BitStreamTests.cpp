/*
 * Pins down the bit layout of BitStream and how its reads fail. Bits fill each byte from the high
 * end, and whole values follow big-endian without being aligned to a byte. Writes and reads share
 * one stream, with reads starting at the first bit. Expected bytes are spelled out, so a changed
 * layout fails here even if writing and reading still agree with each other.
 */
#include <gtest/gtest.h>
#include "Platform/NetKit/BitStream.h"

using netkit::BitStream;

namespace
{
// A partly filled last byte counts as used: 17 bits give three bytes.
std::vector<uint8_t> Bytes(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
}  // namespace

TEST(BitStreamTest, WritesWholeValuesBigEndianAndBitsHighFirst)
{
    BitStream stream;
    stream.Write1();
    stream.Write(static_cast<uint16_t>(0x1234));
    EXPECT_EQ(17u, stream.GetNumberOfBitsUsed());
    // 1 | 0001 0010 0011 0100 -> 1000 1001  0001 1010  0(pad)
    EXPECT_EQ((std::vector<uint8_t>{0x89, 0x1A, 0x00}), Bytes(stream));

    BitStream words;
    words.Write(static_cast<uint32_t>(0x01020304));
    // 1.0f is 0x3F800000 in IEEE 754 and goes out high byte first, like the integers.
    words.Write(1.0f);
    words.Write(static_cast<uint64_t>(0x0102030405060708ull));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 0x3F, 0x80, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}), Bytes(words));
}

TEST(BitStreamTest, PartialWritesTakeTheLowBitsOfTheLastByte)
{
    struct Case
    {
        std::vector<uint8_t> value;
        uint32_t bits;
        std::vector<uint8_t> wire;
    };
    const Case cases[] = {
        {{0x0F}, 4, {0xF0}},            // 1111
        {{0x05}, 3, {0xA0}},            // 101
        {{0xFF, 0x03}, 10, {0xFF, 0xC0}},  // whole low byte, then the 2 low bits of 0x03
        {{0x34, 0x12}, 14, {0x34, 0x48}},  // 0011 0100 | 01 0010
        {{0xAB}, 8, {0xAB}},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        stream.WriteBits(c.value.data(), c.bits);
        EXPECT_EQ(c.bits, stream.GetNumberOfBitsUsed());
        EXPECT_EQ(c.wire, Bytes(stream)) << c.bits;
        // Reading must move the spare bits back to the low end: the top three bits of 0xA0 come
        // back as 0x05.
        std::vector<uint8_t> back(c.value.size(), 0);
        ASSERT_TRUE(stream.ReadBits(back.data(), c.bits));
        EXPECT_EQ(c.value, back) << c.bits;
    }
}

TEST(BitStreamTest, ShortReadsFailAndLeaveTheValueAndPosition)
{
    BitStream stream;
    stream.Write(static_cast<uint16_t>(7));
    uint32_t value = 99;
    EXPECT_FALSE(stream.Read(value));
    EXPECT_EQ(99u, value);
    EXPECT_EQ(0u, stream.GetReadOffset());
    uint8_t bytes[3] = {9, 9, 9};
    // Three bytes need 24 bits and the stream holds 16; the first byte must not be copied even
    // though it is there.
    EXPECT_FALSE(stream.ReadBytes(bytes, 3));
    EXPECT_EQ(9, bytes[0]);
    uint16_t small = 0;
    EXPECT_TRUE(stream.Read(small));
    EXPECT_EQ(7, small);
    bool bit = true;
    EXPECT_FALSE(stream.ReadBit(bit));
    EXPECT_TRUE(bit);
}

TEST(BitStreamTest, StringsRoundTripAndRefuseLengthsPastTheEndOrTheLimit)
{
    BitStream stream;
    // One leading bit puts the string off a byte boundary.
    stream.WriteBit(true);
    stream.WriteString("hello", 5);
    bool bit = false;
    std::string text;
    ASSERT_TRUE(stream.ReadBit(bit));
    ASSERT_TRUE(stream.ReadString(text, 100));
    EXPECT_EQ("hello", text);

    stream.ResetReadPointer();
    stream.ReadBit(bit);
    EXPECT_FALSE(stream.ReadString(text, 4));

    const uint8_t lying[] = {0xFF, 0xFF, 'a'};  // claims 65535 bytes
    // The limit of 100000 lets 65535 through, so only the check against the remaining data can
    // refuse. The offset must also return to the start, before the length.
    BitStream cut(lying, sizeof(lying));
    EXPECT_FALSE(cut.ReadString(text, 100000));
    EXPECT_EQ(0u, cut.GetReadOffset());
}

TEST(BitStreamTest, AppendingAStreamKeepsItsTrailingBits)
{
    BitStream inner;
    inner.Write1();
    inner.Write0();
    inner.Write1();
    BitStream outer;
    outer.Write(static_cast<uint8_t>(0xAA));
    outer.WriteStream(inner);
    EXPECT_EQ(11u, outer.GetNumberOfBitsUsed());
    EXPECT_EQ((std::vector<uint8_t>{0xAA, 0xA0}), Bytes(outer));
}
