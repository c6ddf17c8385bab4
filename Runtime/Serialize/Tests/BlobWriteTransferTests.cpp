/*
 * Checks the byte layout BlobWriteTransfer gives a small struct with one offset pointer, by
 * reading the written bytes back at fixed positions. A Root goes in through TransferStruct, which
 * runs its Transfer; the pointee is appended behind it and the pointer field receives a relative
 * distance. The last test drives PushBlock and WriteAt directly, to see offset width and byte
 * order apart from these structs.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Serialize/BlobWriteTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"

namespace
{
struct alignas(8) Leaf
{
    double weight = 0.0;
    int32_t count = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferValue(weight);
        transfer.TransferValue(count);
    }
};

// A 20-byte root aligned 16: a value, the pointer at offset 8, a trailing value at 16.
struct Root
{
    int32_t first = 0;
    OffsetPtr<Leaf> leaf;
    int32_t last = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferValue(first);
        transfer.TransferOffsetPtr(leaf);
        transfer.TransferValue(last);
    }
};

// Copies with memcpy, so position needs no alignment for T. There is no bounds check: position +
// sizeof(T) must not pass the end, which is why the tests that write a Root assert the size first.
template<class T>
T ReadAt(const dynamic_array<uint8_t>& bytes, size_t position)
{
    T value;
    std::memcpy(&value, bytes.data() + position, sizeof(T));
    return value;
}
}  // namespace

TEST(BlobWriteTransfer, APointeeLandsAtItsAlignedOffsetAndThePointerHoldsItsDistance)
{
    Leaf leaf;
    leaf.weight = 2.5;
    leaf.count = 7;
    Root root;
    root.first = 11;
    root.leaf.Set(&leaf);
    root.last = 13;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BlobWriteTransfer transfer(bytes, 0, -2);
    transfer.TransferStruct(root, 20, 16);
    EXPECT_EQ(transfer.BlockDepth(), 0u);
    // Root 0..20, the leaf at 24 (aligned 8), 16 bytes long.
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(ReadAt<int32_t>(bytes, 0), 11);
    EXPECT_EQ(ReadAt<int64_t>(bytes, 8), 24 - 8);
    EXPECT_EQ(ReadAt<int32_t>(bytes, 16), 13);
    EXPECT_EQ(ReadAt<double>(bytes, 24), 2.5);
    EXPECT_EQ(ReadAt<int32_t>(bytes, 32), 7);
}

TEST(BlobWriteTransfer, ANullPointerStoresZeroAndAppendsNothing)
{
    Root root;
    root.first = 5;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BlobWriteTransfer transfer(bytes, 0, -2);
    transfer.TransferStruct(root, 20, 16);
    // The root keeps its 20 bytes: the alignment of 16 adds no tail padding, which would have made
    // 32.
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(ReadAt<int64_t>(bytes, 8), 0);
    EXPECT_FALSE(transfer.IsNewBlockPending());
}

TEST(BlobWriteTransfer, OffsetWidthFollowsTheTargetAndOnlyFlag0x200Swaps)
{
    struct Case
    {
        int32_t platform;
        size_t offsetSize;
    };
    const Case cases[] = {{-2, 8}, {19, 8}, {24, 8}, {25, 8}, {-1, 4}, {0, 4}, {9, 4}, {20, 4}, {26, 4}};
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        BlobWriteTransfer transfer(bytes, 0, c.platform);
        EXPECT_EQ(transfer.OffsetSize(), c.offsetSize) << c.platform;
        transfer.PushBlock(16, nullptr, 16);
        // A narrow offset leaves bytes 4..7 at the block's zeros; a wide one carries the sign into
        // them, so -8 reads back as 0xFFFFFFF8 and then 0xFFFFFFFF on a little-endian host.
        transfer.WriteAt(0, -8);
        EXPECT_EQ(ReadAt<int32_t>(bytes, 0), -8) << c.platform;
        // The high half of a wide offset, nothing beyond a narrow one.
        EXPECT_EQ(ReadAt<uint32_t>(bytes, 4), c.offsetSize == 8 ? 0xFFFFFFFFu : 0u) << c.platform;
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BlobWriteTransfer swapped(bytes, kTransferSwapEndianess, 0);
    ASSERT_TRUE(swapped.SwapsBytes());
    swapped.PushBlock(8, nullptr, 8);
    swapped.TransferValue(int16_t(0x0A0B));
    // Platform 0 takes four-byte offsets, so this one is reversed as a single 32-bit value and
    // ends exactly at the end of the 8-byte block.
    swapped.WriteAt(4, 0x01020304);
    EXPECT_EQ(ReadAt<uint16_t>(bytes, 0), 0x0B0Au);
    EXPECT_EQ(ReadAt<uint32_t>(bytes, 4), 0x04030201u);
}
