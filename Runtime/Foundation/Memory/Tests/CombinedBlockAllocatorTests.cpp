/*
 * Checks the layout, pointer patching and refusal rules of a single block that holds several
 * arrays. Arrays are added first, which fixes their offsets; Commit then makes one allocation and
 * writes each array's address into its registered pointer slot, so one FreeWithLabel releases
 * everything. The failure tests check that pointers stay unchanged when the allocation fails or an
 * earlier add was rejected.
 */
#include "Runtime/Foundation/Memory/CombinedBlockAllocator.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <string>

// A failing huge request must come back as null rather than stop a sanitizer build.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }

namespace
{
    struct Record
    {
        float* positions;
        double* weights;
    };
}

TEST(CombinedBlockAllocator, LaysOutArraysWithTheirAlignment)
{
    float* floats = nullptr;
    double* doubles = nullptr;
    CombinedBlockAllocator allocator;
    EXPECT_EQ(allocator.GetAlignment(), 4u);
    EXPECT_EQ(allocator.AddArray(&floats, 3, 4), 0);
    EXPECT_EQ(allocator.AddArray(&doubles, 2, 8), 1);
    EXPECT_EQ(allocator.GetArrayOffset(0), 0u);
    // The three floats end at byte 12, which rounds up to 16 for 8-byte alignment; two doubles
    // then bring the total to 16 + 16 = 32.
    EXPECT_EQ(allocator.GetArrayOffset(1), 16u);
    EXPECT_EQ(allocator.GetTotalSize(), 32u);
    EXPECT_EQ(allocator.GetAlignment(), 8u);

    void* block = allocator.Commit(kMemDefault);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
    EXPECT_EQ(reinterpret_cast<char*>(floats), static_cast<char*>(block));
    EXPECT_EQ(reinterpret_cast<char*>(doubles), static_cast<char*>(block) + 16);
    FreeWithLabel(block, kMemDefault);
}

TEST(CombinedBlockAllocator, PatchesPointerSlotsInsideAnEarlierArray)
{
    Record* records = nullptr;
    CombinedBlockAllocator allocator;
    int parent = allocator.AddArray(&records, 2);
    ASSERT_EQ(parent, 0);
    // The second record's pointers live inside the first array of the same block.
    allocator.AddArrayInParent(parent, sizeof(Record) + offsetof(Record, positions), sizeof(float), 5, alignof(float));
    // The slot is given as a byte offset into the parent array, because the records have no
    // address before Commit. With 8-byte pointers this one is 16 + 8 = 24, the last slot of the
    // 32-byte array.
    allocator.AddArrayInParent(parent, sizeof(Record) + offsetof(Record, weights), sizeof(double), 1, alignof(double));

    char* block = static_cast<char*>(allocator.Commit(kMemDefault));
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(reinterpret_cast<char*>(records), block);
    EXPECT_EQ(reinterpret_cast<char*>(records[1].positions), block + allocator.GetArrayOffset(1));
    EXPECT_EQ(reinterpret_cast<char*>(records[1].weights), block + allocator.GetArrayOffset(2));
    EXPECT_EQ(allocator.GetArrayOffset(1), 2 * sizeof(Record));
    records[1].weights[0] = 2.5;   // the patched memory is usable
    records[1].positions[4] = 1.0f;
    FreeWithLabel(block, kMemDefault);
}

TEST(CombinedBlockAllocator, FailedAllocationReturnsNullAndPatchesNothing)
{
    // Recognisable non-null values, so a write of null would show up as well as a write of an
    // address.
    void* untouched = reinterpret_cast<void*>(0x1234);
    void* alsoUntouched = reinterpret_cast<void*>(0x5678);
    CombinedBlockAllocator allocator;
    allocator.AddArray(&untouched, CombinedBlockAllocator::kNoParent, 1, 16, 16);
    // 2^62 + 16 bytes still fits in a 64-bit size_t, so the sizes do not overflow and it is the
    // allocation itself that cannot be met.
    allocator.AddArray(&alsoUntouched, CombinedBlockAllocator::kNoParent, 1, size_t(1) << 62, 16);

    testing::internal::CaptureStdout();
    void* block = allocator.Commit(kMemDefault);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(untouched, reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(alsoUntouched, reinterpret_cast<void*>(0x5678));
}

TEST(CombinedBlockAllocator, RejectsBadArraysAndThenRefusesToCommit)
{
    struct Case
    {
        const char* name;
        int32_t parent;
        size_t slotOffset;
        size_t elementSize;
        size_t count;
        size_t alignment;
        const char* message;
    };
    // Each row breaks one rule. With 8-byte pointers, a slot at 14 would end at 22, past the
    // 16-byte parent; parent 5 does not exist, as only index 0 was added; and SIZE_MAX / 2 times 3
    // exceeds size_t.
    const Case cases[] = {
        {"alignment not a power of two", CombinedBlockAllocator::kNoParent, 0, 4, 1, 12, "power of two"},
        {"zero alignment", CombinedBlockAllocator::kNoParent, 0, 4, 1, 0, "power of two"},
        {"unknown parent", 5, 0, 4, 1, 4, "parent array index"},
        {"slot past the parent's end", 0, 14, 4, 1, 4, "outside its parent"},
        {"size overflow", CombinedBlockAllocator::kNoParent, 0, SIZE_MAX / 2, 3, 4, "overflows"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        void* first = nullptr;
        void* slot = nullptr;
        CombinedBlockAllocator allocator;
        // A valid first array gives the parent rows an index 0 to refer to, and gives Commit a
        // pointer it would patch if it did not refuse.
        ASSERT_EQ(allocator.AddArray(&first, CombinedBlockAllocator::kNoParent, 1, 16, 4), 0);
        // For a row with a parent, the pointer argument carries a byte offset and not an address.
        void** slotArgument = c.parent == CombinedBlockAllocator::kNoParent ? &slot : reinterpret_cast<void**>(c.slotOffset);

        RecordedLogEntries log;
        int index = allocator.AddArray(slotArgument, c.parent, c.elementSize, c.count, c.alignment);
        void* block = allocator.Commit(kMemDefault);

        EXPECT_EQ(index, -1);
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(first, nullptr);
        ASSERT_EQ(log.Count(), 2u);   // the rejected array, then the refused commit
        EXPECT_NE(log.Entries()[0].message.find(c.message), std::string::npos) << log.Entries()[0].message;
    }
}
