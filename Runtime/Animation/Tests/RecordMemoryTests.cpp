// Offset pointers and the record allocators: null and negative offsets, records that stay valid when copied as
// bytes, the in-place allocator's bounds and alignment, counted arrays through both allocators.
#include "Runtime/Animation/RecordMemory/RecordAllocator.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace
{
using movrel::OffsetArray;
using movrel::OffsetPtr;
using movrel::memory::AllocateArray;
using movrel::memory::DeallocateArray;
using movrel::memory::InPlaceAllocator;
using movrel::memory::MovrelAllocator;

struct Node
{
    uint32_t value = 0;
    OffsetArray<float> weights;
    OffsetPtr<Node> next;
};

TEST(OffsetPointerTest, NullReadsNullAndATargetBeforeTheFieldStoresANegativeDistance)
{
    alignas(8) unsigned char block[64] = {};
    auto* field = new (block + 32) OffsetPtr<int>();
    EXPECT_EQ(field->Get(), nullptr);
    EXPECT_TRUE(field->IsNull());
    int* target = reinterpret_cast<int*>(block + 16);
    field->Set(target);
    EXPECT_EQ(field->StoredOffset(), -16);
    EXPECT_EQ(field->Get(), target);
    field->Set(nullptr);
    EXPECT_EQ(field->StoredOffset(), 0);
    EXPECT_EQ(field->Get(), nullptr);
}

// A record with an array and a second record, all in one block, copied with one byte copy: the copy's pointers all
// lead into the copy.
TEST(OffsetPointerTest, ARecordTreeCopiedAsBytesPointsIntoTheCopy)
{
    alignas(16) unsigned char original[256] = {};
    InPlaceAllocator allocator(original, sizeof(original));
    auto* first = new (allocator.Allocate(sizeof(Node), alignof(Node))) Node();
    auto* second = new (allocator.Allocate(sizeof(Node), alignof(Node))) Node();
    ASSERT_TRUE(AllocateArray(allocator, first->weights, 3));
    first->value = 1;
    second->value = 2;
    for (uint32_t i = 0; i < 3; ++i)
        first->weights[i] = 0.5f * static_cast<float>(i);
    first->next = second;

    alignas(16) unsigned char copy[256];
    std::memcpy(copy, original, sizeof(copy));
    std::memset(original, 0xff, sizeof(original));
    const auto* moved = reinterpret_cast<const Node*>(copy);
    ASSERT_EQ(moved->weights.count, 3u);
    EXPECT_GE(reinterpret_cast<const unsigned char*>(moved->weights.begin()), copy);
    EXPECT_LT(reinterpret_cast<const unsigned char*>(moved->weights.end()), copy + sizeof(copy));
    EXPECT_EQ(moved->weights[2], 1.0f);
    ASSERT_NE(moved->next.Get(), nullptr);
    EXPECT_EQ(moved->next->value, 2u);
    EXPECT_EQ(moved->next->next.Get(), nullptr);
    EXPECT_EQ(moved->next->weights.begin(), moved->next->weights.end());
}

TEST(RecordAllocatorTest, InPlaceAllocatorHandsOutItsBlockAndRefusesWhatDoesNotFit)
{
    alignas(8) unsigned char block[128];
    {
        InPlaceAllocator allocator(block, 100);
        EXPECT_EQ(allocator.Allocate(100, 1), block);
        EXPECT_EQ(allocator.Allocate(1, 1), nullptr);
        EXPECT_EQ(allocator.Used(), 100u);
    }
    {
        // Three bytes past an 8-aligned start, the next 8-aligned block starts 8 bytes in.
        InPlaceAllocator allocator(block, 100);
        ASSERT_EQ(allocator.Allocate(3, 1), block);
        EXPECT_EQ(allocator.Allocate(4, 8), block + 8);
        EXPECT_EQ(allocator.Used(), 12u);
    }
    {
        // A refused request leaves the position; sizes that would wrap around and alignments that are not powers
        // of two are refused.
        InPlaceAllocator allocator(block, 16);
        ASSERT_EQ(allocator.Allocate(1, 1), block);
        EXPECT_EQ(allocator.Allocate(16, 8), nullptr);
        EXPECT_EQ(allocator.Allocate(SIZE_MAX, 1), nullptr);
        EXPECT_EQ(allocator.Allocate(4, 3), nullptr);
        EXPECT_EQ(allocator.Allocate(4, 0), nullptr);
        EXPECT_EQ(allocator.Used(), 1u);
        EXPECT_EQ(allocator.Allocate(8, 8), block + 8);
    }
}

TEST(RecordAllocatorTest, ArraysThroughTheLabelledHeapsAreAlignedAndAZeroCountAllocatesNothing)
{
    MovrelAllocator allocator(kMemDefault);
    OffsetArray<float> values;
    ASSERT_TRUE(AllocateArray(allocator, values, 16, 64));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values.begin()) % 64, 0u);
    for (float& value : values)
        value = 1.0f;
    EXPECT_EQ(values[15], 1.0f);
    DeallocateArray(allocator, values);
    EXPECT_EQ(values.count, 0u);
    EXPECT_TRUE(values.data.IsNull());

    ASSERT_TRUE(AllocateArray(allocator, values, 0));
    EXPECT_TRUE(values.data.IsNull());
    DeallocateArray(allocator, values);
    allocator.Deallocate(nullptr);

    // A failed allocation leaves the array empty and says so.
    unsigned char small[8];
    InPlaceAllocator full(small, sizeof(small));
    OffsetArray<double> wide;
    EXPECT_FALSE(AllocateArray(full, wide, 4));
    EXPECT_EQ(wide.count, 0u);
    EXPECT_TRUE(wide.data.IsNull());
}
} // namespace
