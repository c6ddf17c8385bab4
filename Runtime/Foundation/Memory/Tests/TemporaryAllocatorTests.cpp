/*
 * Checks three short-lived allocators: a stack that pops freed blocks from the top, a per-thread
 * wrapper around it, and a linear allocator shared between threads. The stack and the linear
 * allocator send what they cannot hold to an overflow, yet still own those blocks and take them
 * back through their own Free. The fixture brings the memory system up first, since overflow and
 * labelled allocations go through it. Live counts and requested bytes must return to their
 * starting values once the blocks are freed.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Memory/StackAllocator.h"
#include "Runtime/Foundation/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Foundation/Memory/TLSAllocator.h"
#include "Runtime/Foundation/Memory/Tests/MemoryTestSupport.h"

namespace
{
class TemporaryAllocatorTest : public ::testing::Test
{
protected:
    // Built before the test body runs and destroyed after it, so it outlives allocators local to a
    // test and members of derived fixtures.
    ScopedMemorySystem m_Memory;
};

TEST_F(TemporaryAllocatorTest, StackPopsFreedBlocksOnceEverythingAboveIsGone)
{
    StackAllocator stack(4096, kMemTempOverflow, "stack");
    void* first = stack.Alloc(100, 16);
    void* second = stack.Alloc(100, 16);
    void* third = stack.Alloc(100, 16);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_EQ(stack.LiveBlockCount(), 3);

    stack.Free(second);  // below the top: only marked
    EXPECT_FALSE(stack.IsEmpty());
    stack.Free(third);   // pops the third and the marked second
    // Getting the address of second back proves that both blocks were popped; had only third gone,
    // the new block would start above second.
    EXPECT_EQ(stack.Alloc(100, 16), second);
    stack.Free(second);
    stack.Free(first);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.BytesRequested(), 0u);
    EXPECT_EQ(stack.LiveBlockCount(), 0);
    EXPECT_EQ(stack.Alloc(10, 16), first);
    stack.Free(first);
}

TEST_F(TemporaryAllocatorTest, StackSendsWhatDoesNotFitToItsOverflowLabel)
{
    StackAllocator stack(4096, kMemTempOverflow, "stack");
    BaseAllocator* overflow = MemorySystem::GetAllocator(kMemTempOverflow);
    void* inside = stack.Alloc(3000, 16);
    // Compared as a difference, because the overflow allocator may hold blocks that are not from
    // this test.
    const int32_t overflowLive = overflow->LiveBlockCount();
    // At most 1096 of the 4096 bytes remain after the 3000-byte block, so 2000 cannot fit.
    void* outside = stack.Alloc(2000, 16);
    ASSERT_NE(outside, nullptr);
    EXPECT_FALSE(stack.InBuffer(outside));
    EXPECT_TRUE(overflow->Owns(outside));
    // Ownership is wider than InBuffer: it includes overflow blocks, which lets a caller free
    // through the stack without knowing where a block landed.
    EXPECT_TRUE(stack.Owns(outside));
    EXPECT_EQ(stack.BlockSize(outside), 2000u);
    EXPECT_EQ(overflow->LiveBlockCount(), overflowLive + 1);
    EXPECT_TRUE(stack.FreeIfOwned(outside));
    EXPECT_EQ(overflow->LiveBlockCount(), overflowLive);
    stack.Free(inside);

    // Alignment larger than the buffer allows still works through the overflow.
    void* aligned = stack.Alloc(100, 8192);
    EXPECT_EQ((uintptr_t)aligned % 8192, 0u);
    stack.Free(aligned);
}

TEST_F(TemporaryAllocatorTest, StackGrowsTheTopBlockInPlaceWhileThereIsRoom)
{
    StackAllocator stack(4096, kMemTempOverflow, "stack");
    char* p = (char*)stack.Alloc(100, 16);
    memset(p, 7, 100);
    EXPECT_EQ(stack.Realloc(p, 1000, 16), p);
    EXPECT_EQ(stack.BlockSize(p), 1000u);
    // The grown size replaces the old one in the total: 1000, not 1100.
    EXPECT_EQ(stack.BytesRequested(), 1000u);

    // Growing to the last byte of the buffer is not strictly inside the room: the block moves.
    const size_t toEnd = size_t(4096) - StackAllocator::kHeaderSize;
    char* moved = (char*)stack.Realloc(p, toEnd, 16);
    EXPECT_NE(moved, p);
    ASSERT_NE(moved, nullptr);
    EXPECT_FALSE(stack.InBuffer(moved));
    // Byte 99 is the last one the test filled; bytes 100 to 999 were never written, so their
    // content means nothing.
    EXPECT_EQ(moved[99], 7);
    // The move released the old block, and a block living in the overflow does not keep the stack
    // from being empty.
    EXPECT_TRUE(stack.IsEmpty());
    stack.Free(moved);

    // Shrinking a block below the top keeps it in place.
    char* a = (char*)stack.Alloc(200, 16);
    // Placed on top of a, so that a is no longer the top block when it shrinks.
    char* b = (char*)stack.Alloc(200, 16);
    EXPECT_EQ(stack.Realloc(a, 50, 16), a);
    stack.Free(b);
    stack.Free(a);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST_F(TemporaryAllocatorTest, SecondTlsAllocatorIsReported)
{
    MemoryLogRecorder log;
    // A baseline, since the memory system may already have an instance of its own.
    const int before = TLSAllocator<StackAllocator>::InstanceCount();
    {
        TLSAllocator<StackAllocator> second("ALLOC_TEMP_THREAD");
        EXPECT_EQ(TLSAllocator<StackAllocator>::InstanceCount(), before + 1);
        // Only threads attached to this instance reach it.
        EXPECT_EQ(second.Alloc(16, 16), nullptr);
        EXPECT_FALSE(second.IsActiveOnThread());
    }
    EXPECT_EQ(TLSAllocator<StackAllocator>::InstanceCount(), before);
    const MemoryLogRecorder::Entry e = log.Find("Only one instance of the TLS allocator is allowed because of TLS implementation");
    // Find gives line -1 when nothing matches, so this check also fails if the message was not
    // logged.
    EXPECT_EQ(e.line, 20);
    EXPECT_EQ(e.mode, 1);
}

TEST_F(TemporaryAllocatorTest, TlsAllocatorSumsItsThreadsAndForgetsDetachedOnes)
{
    BaseAllocator* tls = MemorySystem::GetAllocator(kMemTempAlloc);
    const size_t reservedMain = tls->BytesReserved();
    std::thread worker([&] {
        // Attaches the worker with a 32 KB stack of its own, which the next checks see as an exact
        // rise in the reserved total.
        MemorySystem::ThreadInitialize(32 * 1024);
        EXPECT_TRUE(tls->IsActiveOnThread());
        EXPECT_EQ(tls->BytesReserved(), reservedMain + 32 * 1024);
        void* p = AllocateWithLabel(100, 16, kMemTempAlloc, 0, "", 0);
        EXPECT_TRUE(tls->Owns(p));
        // Has to come before ThreadCleanup, while this thread is still attached to the allocator.
        FreeWithLabel(p, kMemTempAlloc);
        MemorySystem::ThreadCleanup();
        EXPECT_FALSE(tls->IsActiveOnThread());
    });
    worker.join();
    EXPECT_EQ(tls->BytesReserved(), reservedMain);
}

class JobTempAllocatorTest : public TemporaryAllocatorTest
{
protected:
    // Two 3000-byte requests cannot share a block of this size, so four of them occupy all the
    // blocks.
    static constexpr int kBlockSize = 4096;
    static constexpr int kMaxBlocks = 4;
    ThreadsafeLinearAllocator m_Allocator{kBlockSize, kMaxBlocks, "jobtemp"};
};

TEST_F(JobTempAllocatorTest, RequestsOfABlockOrMoreOverflowToLabelThree)
{
    const size_t alignment = 16;
    // The limit counts alignment plus 15 bytes on top of the size: 4064 + 31 = 4095 stays below
    // 4096 and fits, while one byte more reaches 4096 and overflows.
    void* fits = m_Allocator.Alloc(kBlockSize - alignment - 15 - 1, alignment);
    EXPECT_FALSE(ThreadsafeLinearAllocator::IsOverflowAllocation(fits));
    void* overflows = m_Allocator.Alloc(kBlockSize - alignment - 15, alignment);
    EXPECT_TRUE(ThreadsafeLinearAllocator::IsOverflowAllocation(overflows));
    EXPECT_EQ(m_Allocator.LiveOverflowCount(), 1);
    EXPECT_TRUE(m_Allocator.Owns(overflows));
    m_Allocator.Free(overflows);
    EXPECT_EQ(m_Allocator.LiveOverflowCount(), 0);
    m_Allocator.Free(fits);
}

TEST_F(JobTempAllocatorTest, OverflowsWhileEveryBlockIsBusyAndRecoversWhenOneEmpties)
{
    std::vector<void*> holders;
    for (int i = 0; i < kMaxBlocks; ++i)
    {
        holders.push_back(m_Allocator.Alloc(3000, 16));
        EXPECT_FALSE(ThreadsafeLinearAllocator::IsOverflowAllocation(holders.back()));
    }
    EXPECT_EQ(m_Allocator.BlockCount(), kMaxBlocks);
    void* overflow = m_Allocator.Alloc(3000, 16);
    EXPECT_TRUE(ThreadsafeLinearAllocator::IsOverflowAllocation(overflow));
    EXPECT_EQ(m_Allocator.CurrentBlockIndex(), -1);
    // Each block still has roughly 1000 bytes unused, but with no current block even 16 bytes
    // overflow; partly filled blocks are not searched again.
    void* small = m_Allocator.Alloc(16, 16);
    EXPECT_TRUE(ThreadsafeLinearAllocator::IsOverflowAllocation(small));
    m_Allocator.Free(small);

    // Emptying a block makes it current again.
    m_Allocator.Free(holders[2]);
    EXPECT_EQ(m_Allocator.CurrentBlockIndex(), 2);
    void* reused = m_Allocator.Alloc(3000, 16);
    EXPECT_FALSE(ThreadsafeLinearAllocator::IsOverflowAllocation(reused));
    m_Allocator.Free(reused);
    m_Allocator.Free(overflow);
    // Block 2 is left out because its holder was freed earlier and its replacement just above.
    for (int i : {0, 1, 3})
        m_Allocator.Free(holders[i]);
    EXPECT_EQ(m_Allocator.BytesRequested(), 0u);
}

TEST_F(JobTempAllocatorTest, ReportsFreeingTheSameBlockTwice)
{
    MemoryLogRecorder log;
    void* p = m_Allocator.Alloc(64, 16);
    m_Allocator.Free(p);
    // The first free must be silent, so that the entry found below can only come from the second.
    EXPECT_EQ(log.Entries().size(), 0u);
    m_Allocator.Free(p);
    const MemoryLogRecorder::Entry e = log.Find("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!");
    EXPECT_EQ(e.line, 224);
    EXPECT_EQ(e.mode, 1);
    EXPECT_FALSE(m_Allocator.FreeIfOwned(p));
}

TEST_F(JobTempAllocatorTest, ReallocKeepsBlocksThatAlreadyFit)
{
    char* p = (char*)m_Allocator.Alloc(500, 16);
    memset(p, 9, 500);
    EXPECT_EQ(m_Allocator.Realloc(p, 100, 16), p);
    char* grown = (char*)m_Allocator.Realloc(p, 2000, 16);
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, p);
    // Byte 499 lies beyond the 100 bytes of the shrink, so the copy has to cover the block's
    // original 500 bytes; shrinking in place must not cut what a later growth preserves.
    EXPECT_EQ(grown[499], 9);
    EXPECT_EQ(m_Allocator.BlockSize(grown), 2000u);
    m_Allocator.Free(grown);
}

TEST_F(JobTempAllocatorTest, ServesManyThreadsWithoutLosingBlocks)
{
    ThreadsafeLinearAllocator shared(64 * 1024, 8, "shared");
    std::vector<std::thread> threads;
    std::atomic<int> corrupt{0};
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&shared, &corrupt, t] {
            std::vector<unsigned char*> live;
            for (int i = 0; i < 20000; ++i)
            {
                // Sizes run from 16 to 715 bytes, and adding t shifts the sequence for each
                // thread.
                const size_t size = 16 + size_t((i * 31 + t) % 700);
                auto* p = (unsigned char*)shared.Alloc(size, 16);
                memset(p, t, size);
                live.push_back(p);
                // Frees the oldest block once 17 are live, so blocks are released in allocation
                // order while newer ones remain.
                if (live.size() > 16)
                {
                    unsigned char* old = live.front();
                    // Another thread's number at either end means two blocks overlapped. The last
                    // byte is only filled if BlockSize returns the requested size, not a rounded
                    // one.
                    if (old[0] != t || old[shared.BlockSize(old) - 1] != t)
                        corrupt++;
                    shared.Free(old);
                    live.erase(live.begin());
                }
            }
            for (unsigned char* p : live)
                shared.Free(p);
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(corrupt.load(), 0);
    EXPECT_EQ(shared.BytesRequested(), 0u);
    // Overflowing during the run is allowed; what matters is that no overflow block is left once
    // the threads have freed theirs.
    EXPECT_EQ(shared.LiveOverflowCount(), 0);
}
}  // namespace
