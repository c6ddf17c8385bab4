/*
 * Exercises the handle allocator by comparing exact handle values, whose top byte is the version
 * and whose low 24 bits are the slot index. The tests cover reuse of a slot, version wrap-around,
 * the order in which freed slots return, refused frees, the slot bound and use after Destroy.
 * Where a call must be refused, a log recorder counts the reports.
 */
#include "Runtime/Foundation/Utilities/VersionedHandleAllocator.h"
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include <gtest/gtest.h>
#include <memory>

TEST(VersionedHandleAllocator, ReusesASlotWithTheNextVersion)
{
    VersionedHandleAllocator handles(kMemDefault);
    VersionedHandle first = handles.Allocate();
    EXPECT_EQ(first, 0x01000001u);
    EXPECT_TRUE(handles.IsValid(first));

    handles.Free(first);
    EXPECT_FALSE(handles.IsValid(first));
    VersionedHandle second = handles.Allocate();
    EXPECT_EQ(second, 0x02000001u);
    EXPECT_FALSE(handles.IsValid(first));
    EXPECT_TRUE(handles.IsValid(second));

    // Slot 1 is live again, so the free list has run out and a new slot 2 starts at version 1.
    EXPECT_EQ(handles.Allocate(), 0x01000002u);
}

TEST(VersionedHandleAllocator, RejectsHandlesThatWereNeverHandedOut)
{
    VersionedHandleAllocator handles(kMemDefault);
    handles.Allocate();
    // With only slots 0 and 1 present, these fail for different reasons: index 0 whose stored word
    // differs, the right index with the wrong version, or an index past the slots.
    for (VersionedHandle handle : {0u, 0x00FFFFFFu, 0x01000000u, 0x02000001u, 0x01000002u, 0xFF000009u})
        EXPECT_FALSE(handles.IsValid(handle)) << std::hex << handle;
}

TEST(VersionedHandleAllocator, VersionWrapsAfter255Reuses)
{
    VersionedHandleAllocator handles(kMemDefault);
    VersionedHandle handle = handles.Allocate();
    // The first handle has version 1; 255 reuses bring it to 256, which is 0 in eight bits.
    for (int reuse = 0; reuse < 255; ++reuse)
    {
        handles.Free(handle);
        handle = handles.Allocate();
    }
    EXPECT_EQ(VersionedHandleAllocator::IndexOf(handle), 1u);
    EXPECT_EQ(VersionedHandleAllocator::VersionOf(handle), 0u);
    EXPECT_TRUE(handles.IsValid(handle));
    handles.Free(handle);
    // One more reuse gives version 1, the very value of the first handle, so a handle value recurs
    // after 256 reuses of its slot.
    EXPECT_EQ(handles.Allocate(), 0x01000001u);
}

TEST(VersionedHandleAllocator, FreeAllPushesLiveSlotsInAscendingOrder)
{
    VersionedHandleAllocator handles(kMemDefault);
    VersionedHandle h[5];
    for (VersionedHandle& handle : h)
        handle = handles.Allocate();
    handles.Free(h[1]);   // slot 2 is already free

    handles.FreeAll();
    for (VersionedHandle handle : h)
        EXPECT_FALSE(handles.IsValid(handle));
    // Before FreeAll the list is 2, then 6, the next new slot. Pushing 1, 3, 4 and 5 in turn
    // leaves 5 at the head.
    EXPECT_EQ(handles.GetFreeHead(), 5);

    // Highest live slot first, then downwards, then the slot that was free before.
    const uint32_t expectedIndices[] = {5, 4, 3, 1, 2, 6};
    for (uint32_t index : expectedIndices)
    {
        VersionedHandle handle = handles.Allocate();
        EXPECT_EQ(VersionedHandleAllocator::IndexOf(handle), index);
        // Slots 1 to 5 have each been used once before and move on to version 2; slot 6 is new.
        EXPECT_EQ(VersionedHandleAllocator::VersionOf(handle), index == 6 ? 1u : 2u);
    }
}

TEST(VersionedHandleAllocator, IgnoresFreesOfHandlesThatAreNotLive)
{
    RecordedLogEntries log;
    VersionedHandleAllocator handles(kMemDefault);
    VersionedHandle a = handles.Allocate();
    VersionedHandle b = handles.Allocate();
    handles.Free(a);
    handles.Free(a);            // twice
    handles.Free(0);            // the reserved slot
    handles.Free(0x01000063);   // beyond the slots
    handles.FreeIndex(1);       // already free
    // One report for each of the four refused frees; the first Free(a) is valid and logs nothing.
    EXPECT_EQ(log.Count(), 4u);

    // The free list is intact: slot 1 comes back once, then a new slot.
    EXPECT_EQ(VersionedHandleAllocator::IndexOf(handles.Allocate()), 1u);
    // Slot 2 still belongs to b, so the next index is 3. Had the second free of slot 1 been linked
    // in, 1 would come back here.
    EXPECT_EQ(VersionedHandleAllocator::IndexOf(handles.Allocate()), 3u);
    EXPECT_TRUE(handles.IsValid(b));
}

TEST(VersionedHandleAllocator, RefusesAllocationAtTheSlotBound)
{
    auto handles = std::make_unique<VersionedHandleAllocator>(kMemDefault);
    VersionedHandle last = 0;
    for (uint32_t i = 1; i < VersionedHandleAllocator::kMaxSlots; ++i)
        last = handles->Allocate();
    // Indices 1 to 0xFFFFFE are now used, each with version 1.
    EXPECT_EQ(last, 0x01FFFFFEu);

    RecordedLogEntries log;
    EXPECT_EQ(handles->Allocate(), VersionedHandleAllocator::kInvalidHandle);
    EXPECT_EQ(handles->AllocateIndex(), 0u);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains("16777215"));
    // The count includes reserved slot 0, so it is one more than the number of live handles.
    EXPECT_EQ(handles->GetSlotCount(), size_t(VersionedHandleAllocator::kMaxSlots));
    EXPECT_TRUE(handles->IsValid(0x01000001u));   // existing handles are untouched
    EXPECT_FALSE(handles->IsValid(0));

    // A freed slot can be handed out again.
    handles->Free(0x01000007u);
    // The freed slot heads the list and lies below the slot count, so no growth is needed and the
    // bound check is not reached.
    EXPECT_EQ(handles->Allocate(), 0x02000007u);
}

TEST(VersionedHandleAllocator, DestroyedAllocatorHandsOutNothing)
{
    RecordedLogEntries log;
    VersionedHandleAllocator handles(kMemDefault);
    VersionedHandle handle = handles.Allocate();
    handles.Destroy();
    EXPECT_EQ(handles.GetFreeHead(), -1);
    EXPECT_FALSE(handles.IsValid(handle));
    EXPECT_EQ(handles.Allocate(), VersionedHandleAllocator::kInvalidHandle);
    // Only the refused Allocate logs; IsValid answers false silently.
    EXPECT_EQ(log.Count(), 1u);
}
