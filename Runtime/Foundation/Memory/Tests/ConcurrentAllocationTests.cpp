// Allocation from many threads: the default allocator's and the pooled heap's counters stay
// exact, and the small-block heap behind operator new answers ownership exactly when blocks
// cross threads.
#include <gtest/gtest.h>
#include <atomic>
#include <barrier>
#include <cstring>
#include <set>
#include <thread>
#include <vector>
#include "Runtime/Foundation/Memory/DynamicHeapAllocator.h"
#include "Runtime/Foundation/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Foundation/Memory/LowLevelAllocator.h"
#include "Runtime/Foundation/Memory/SmallBlockHeap.h"
#include "Runtime/Foundation/Memory/VelmoDefaultAllocator.h"

namespace
{
typedef VelmoDefaultAllocator<LowLevelAllocator> DefaultAllocator;

const int kThreads = 8;
#if defined(VELMO_THREAD_SANITIZER)
const int kOperationsPerThread = 100000;
#else
const int kOperationsPerThread = 1000000;
#endif

// The counters while `live` blocks of `heldBytes` in all are held, and once every block is gone.
void ExpectHolding(const DefaultAllocator& allocator, int live, size_t heldBytes)
{
    EXPECT_EQ(allocator.LiveBlockCount(), live);
    EXPECT_EQ(allocator.BytesRequested(), heldBytes);
    EXPECT_EQ(allocator.BytesReserved(), heldBytes + size_t(live) * DefaultAllocator::kBlockOverhead);
    EXPECT_GE(allocator.PeakBytes(), heldBytes);
}
void ExpectEmpty(const DefaultAllocator& allocator, size_t bookkeepingEmpty)
{
    EXPECT_EQ(allocator.LiveBlockCount(), 0);
    EXPECT_EQ(allocator.BytesRequested(), 0u);
    EXPECT_EQ(allocator.BytesReserved(), 0u);
    EXPECT_EQ(allocator.BookkeepingBytes(), bookkeepingEmpty);
}

TEST(ConcurrentAllocation, DefaultAllocatorCountersAreExactAfterEightThreadsChurn)
{
    DefaultAllocator allocator("counters");
    const size_t bookkeepingEmpty = allocator.BookkeepingBytes();
    const int kHeld = 1000;
    const size_t kHeldSize = 100;
    std::barrier<> allHolding(kThreads + 1);
    std::barrier<> checked(kThreads + 1);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            void* window[32] = {};
            for (int i = 0; i < kOperationsPerThread; ++i)
            {
                void*& slot = window[i % 32];
                if (slot != nullptr && !allocator.FreeIfOwned(slot))
                    failures++;
                slot = allocator.Alloc(size_t(16 + (i * 7 + t * 13) % 300), 16);
                if (slot == nullptr)
                    failures++;
            }
            for (void* p : window)
                if (!allocator.FreeIfOwned(p))
                    failures++;
            std::vector<void*> held;
            for (int i = 0; i < kHeld; ++i)
                held.push_back(allocator.Alloc(kHeldSize, 16));
            allHolding.arrive_and_wait();
            checked.arrive_and_wait();
            for (void* p : held)
                if (!allocator.FreeIfOwned(p))
                    failures++;
        });
    }
    allHolding.arrive_and_wait();
    const size_t heldBytes = size_t(kThreads) * kHeld * kHeldSize;
    ExpectHolding(allocator, kThreads * kHeld, heldBytes);
    checked.arrive_and_wait();
    for (std::thread& t : threads)
        t.join();

    EXPECT_EQ(failures.load(), 0);
    ExpectEmpty(allocator, bookkeepingEmpty);
    // The peak holds the all-threads-holding moment and never more than every thread's
    // largest window and its held blocks at once.
    EXPECT_GE(allocator.PeakBytes(), heldBytes);
    EXPECT_LE(allocator.PeakBytes(), heldBytes + size_t(kThreads) * 32 * 316);
}

// Blocks are passed round a ring of threads and freed by the next one, so every part of the
// counters sees frees of blocks it did not make; the sums stay exact at a held moment and at
// the end, and every block is answered for by its own allocator only.
TEST(ConcurrentAllocation, DefaultAllocatorCountersStayExactWhenBlocksAreFreedOnOtherThreads)
{
    DefaultAllocator allocator("ring");
    DefaultAllocator other("other");
    const size_t bookkeepingEmpty = allocator.BookkeepingBytes();
    const int kRounds = 20;
    const int kBlocks = kOperationsPerThread / kRounds;
    std::vector<std::vector<void*>> made(kThreads);
    std::barrier<> step(kThreads);
    std::barrier<> held(kThreads + 1);
    std::atomic<int> failures{0};
    std::atomic<size_t> heldBytes{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int round = 0; round <= kRounds; ++round)
            {
                if (round > 0)
                {
                    // Free what the thread before this one made in the last round.
                    for (void* p : made[(t + kThreads - 1) % kThreads])
                        if (other.Owns(p) || SmallBlockHeap::Owns(p) || !allocator.FreeIfOwned(p))
                            failures++;
                }
                step.arrive_and_wait();
                made[t].clear();
                if (round == kRounds)
                    break;
                for (int i = 0; i < kBlocks; ++i)
                {
                    const size_t size = size_t(1 + (i * 37 + t * 11 + round) % 496);
                    void* p = allocator.Alloc(size, 16);
                    if (p == nullptr || allocator.BlockSize(p) != size)
                        failures++;
                    made[t].push_back(p);
                    if (round == kRounds - 1)
                        heldBytes += size;
                }
                if (round == kRounds - 1)
                {
                    held.arrive_and_wait();
                    held.arrive_and_wait();
                }
                step.arrive_and_wait();
            }
        });
    }
    held.arrive_and_wait();
    ExpectHolding(allocator, kThreads * kBlocks, heldBytes.load());
    EXPECT_EQ(other.LiveBlockCount(), 0);
    held.arrive_and_wait();
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    ExpectEmpty(allocator, bookkeepingEmpty);
}

TEST(ConcurrentAllocation, SmallBlockOwnershipIsExact)
{
    char* block = (char*)SmallBlockHeap::Alloc(40);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ((uintptr_t)block % 16, 0u);
    EXPECT_TRUE(SmallBlockHeap::Owns(block));
    EXPECT_EQ(SmallBlockHeap::BlockSize(block), 48u);
    for (const void* p : {(const void*)(block + 16), (const void*)(block + 1), (const void*)((uintptr_t)block & ~uintptr_t(0xFFFF))})
        EXPECT_FALSE(SmallBlockHeap::Owns(p));
    int onStack = 0;
    void* foreign = malloc(40);
    EXPECT_FALSE(SmallBlockHeap::Owns(&onStack));
    EXPECT_FALSE(SmallBlockHeap::Owns(foreign));
    EXPECT_FALSE(SmallBlockHeap::FreeIfOwned(foreign));
    free(foreign);
    EXPECT_EQ(SmallBlockHeap::Alloc(SmallBlockHeap::kMaxBlockSize + 1), nullptr);
    EXPECT_TRUE(SmallBlockHeap::FreeIfOwned(block));
    EXPECT_FALSE(SmallBlockHeap::Owns(block));
    EXPECT_FALSE(SmallBlockHeap::FreeIfOwned(block));
}

// Blocks made on one thread and freed on another go back to their page and are handed out
// again, never twice at once; a thread's heap is taken over after it ends.
TEST(ConcurrentAllocation, SmallBlocksFreedOnAnotherThreadAreReusedExactly)
{
    const int kRounds = 20;
    const int kBlocks = 5000;
    for (int round = 0; round < kRounds; ++round)
    {
        std::vector<void*> made;
        std::thread producer([&made, round] {
            for (int i = 0; i < kBlocks; ++i)
            {
                const size_t size = size_t(16 + (i * 31 + round) % 240);
                char* p = (char*)SmallBlockHeap::Alloc(size);
                ASSERT_NE(p, nullptr);
                memset(p, i & 0xFF, size);
                made.push_back(p);
            }
        });
        producer.join();
        std::set<void*> distinct(made.begin(), made.end());
        ASSERT_EQ(distinct.size(), made.size());
        std::atomic<int> failures{0};
        std::thread consumer([&made, &failures] {
            for (size_t i = 0; i < made.size(); ++i)
            {
                if (((unsigned char*)made[i])[0] != (i & 0xFF) || !SmallBlockHeap::FreeIfOwned(made[i]))
                    failures++;
            }
        });
        consumer.join();
        EXPECT_EQ(failures.load(), 0);
    }
    // Every thread's blocks are all freed: a fresh thread reusing the heaps still gets distinct
    // blocks and owns exactly those.
    std::vector<void*> again;
    std::thread t([&again] {
        for (int i = 0; i < kBlocks; ++i)
            again.push_back(SmallBlockHeap::Alloc(64));
        for (void* p : again)
            EXPECT_TRUE(SmallBlockHeap::Owns(p));
        EXPECT_EQ(std::set<void*>(again.begin(), again.end()).size(), again.size());
        for (void* p : again)
            EXPECT_TRUE(SmallBlockHeap::FreeIfOwned(p));
    });
    t.join();
}

TEST(ConcurrentAllocation, NewDeleteAllocatorUnderCrossThreadFrees)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    const int kPerThread = 20000;
    std::vector<std::vector<void*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                made[t].push_back(allocator.Alloc(size_t(16 + (i + t) % 600), 16));
        });
    for (std::thread& t : threads)
        t.join();
    threads.clear();
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread frees the next thread's blocks, then makes blocks of its own.
            for (void* p : made[(t + 1) % kThreads])
                if (!allocator.Owns(p) || !allocator.FreeIfOwned(p))
                    failures++;
            std::vector<void*> mine;
            for (int i = 0; i < kPerThread; ++i)
                mine.push_back(allocator.Alloc(size_t(16 + i % 256), 16));
            if (std::set<void*>(mine.begin(), mine.end()).size() != mine.size())
                failures++;
            for (void* p : mine)
                if (!allocator.FreeIfOwned(p) || allocator.Owns(p))
                    failures++;
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}
// Eight threads take blocks of 16..511 bytes from one pooled heap (each thread from a part of
// its own) and hand every other block to the next thread to free, so frees cross the parts.
// Every block keeps its contents while held, and once all are gone the counters are back at
// zero and every pool has been given back.
TEST(ConcurrentAllocation, PooledHeapUnderCrossThreadFreesStaysExact)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(1 << 20, 0, true, "pooled churn");
    const int kRounds = kOperationsPerThread / 20;
    std::vector<std::vector<void*>> handedOver(kThreads);
    std::barrier<> allHolding(kThreads + 1);
    std::barrier<> checked(kThreads + 1);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::vector<std::pair<unsigned char*, size_t>> live;
            std::vector<void*>& mine = handedOver[(t + 1) % kThreads];
            unsigned x = 777u + unsigned(t);
            for (int round = 0; round < kRounds; ++round)
            {
                x = x * 1103515245u + 12345u;
                const size_t size = 16 + (x >> 8) % 496;
                auto* p = static_cast<unsigned char*>(heap.Alloc(size, 16));
                if (p == nullptr || (uintptr_t)p % 16 != 0 || !heap.Owns(p))
                {
                    failures++;
                    continue;
                }
                memset(p, t + 1, size);
                live.push_back({p, size});
                if (live.size() > 64)
                {
                    const auto [old, oldSize] = live.front();
                    live.erase(live.begin());
                    for (size_t i = 0; i < oldSize; ++i)
                        if (old[i] != t + 1)
                        {
                            failures++;
                            break;
                        }
                    if (round % 2 == 0)
                        mine.push_back(old);
                    else if (!heap.FreeIfOwned(old))
                        failures++;
                }
            }
            for (auto [p, size] : live)
                heap.FreeIfOwned(p);
            allHolding.arrive_and_wait();
            checked.arrive_and_wait();
            // Now free the blocks the previous thread made.
            for (void* p : handedOver[t])
                if (!heap.FreeIfOwned(p))
                    failures++;
        });
    allHolding.arrive_and_wait();
    size_t held = 0;
    int heldBlocks = 0;
    for (const std::vector<void*>& blocks : handedOver)
        for (void* p : blocks)
        {
            held += heap.BlockSize(p);
            ++heldBlocks;
        }
    EXPECT_EQ(heap.LiveBlockCount(), heldBlocks);
    EXPECT_EQ(heap.BytesRequested(), held);
    EXPECT_TRUE(heap.VerifyHeap());
    checked.arrive_and_wait();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(heap.LiveBlockCount(), 0);
    EXPECT_EQ(heap.BytesRequested(), 0u);
    EXPECT_EQ(heap.BytesReserved(), 0u);
    EXPECT_EQ(heap.PoolCount(), 0);
    EXPECT_GE(heap.PeakBytes(), held);
    EXPECT_EQ(heap.AllocationCount(), uint64_t(kThreads) * uint64_t(kRounds));
}
// The totals are read without the large-block lock (the peak asks for them on the pooled path):
// reads while another thread makes and frees large blocks see whole values, and the counts end exact.
TEST(ConcurrentAllocation, PooledHeapTotalsAreReadWhileLargeBlocksComeAndGo)
{
    const size_t kPool = 1 << 16;
    DynamicHeapAllocator<LowLevelAllocator> heap(kPool, 0, true, "pooled large");
    const int kRounds = kOperationsPerThread / 500;
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::thread large([&] {
        for (int round = 0; round < kRounds; ++round)
        {
            void* block = heap.Alloc(kPool, 16);
            if (block == nullptr || !heap.FreeIfOwned(block))
                failures++;
        }
        done = true;
    });
    std::thread reader([&] {
        while (!done)
        {
            // A small block raises its part's high mark now and then, which reads the totals.
            void* small = heap.Alloc(64, 16);
            if (heap.BytesRequested() > kPool + 256 || heap.LiveBlockCount() > 2)
                failures++;
            heap.FreeIfOwned(small);
        }
    });
    large.join();
    reader.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(heap.LiveBlockCount(), 0);
    EXPECT_EQ(heap.BytesRequested(), 0u);
    EXPECT_EQ(heap.LargeBlockCount(), 0);
    EXPECT_GE(heap.PeakBytes(), kPool);
}

// Blocks freed by another thread while the thread that made them still lives wait on their
// part's remote list: they count as free at once, the heaps stay consistent, and they go back
// into the heap when the owner next takes its lock (or ends). Eight threads, each round: make
// 64 blocks, hand them to the next thread, free the previous thread's after checking them.
TEST(ConcurrentAllocation, PooledHeapBlocksFreedWhileTheirOwnersLiveCountAsFree)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(1 << 20, 0, true, "pooled remote");
    const int kRounds = 40;
    const int kBlocks = 64;
    struct Handed
    {
        unsigned char* p;
        size_t size;
        unsigned char mark;
    };
    std::vector<std::vector<Handed>> inbox(kThreads);
    std::vector<std::vector<Handed>> kept(kThreads);
    std::barrier<> made(kThreads + 1);
    std::barrier<> freed(kThreads + 1);
    std::barrier<> checked(kThreads + 1);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            unsigned x = 99u + unsigned(t);
            for (int round = 0; round < kRounds; ++round)
            {
                std::vector<Handed>& out = inbox[(t + 1) % kThreads];
                for (int i = 0; i < kBlocks; ++i)
                {
                    x = x * 1103515245u + 12345u;
                    const size_t size = 16 + (x >> 8) % 496;
                    auto* p = static_cast<unsigned char*>(heap.Alloc(size, 16));
                    if (p == nullptr || (uintptr_t)p % 16 != 0)
                    {
                        failures++;
                        continue;
                    }
                    const auto mark = static_cast<unsigned char>(t * 31 + round + i);
                    memset(p, mark, size);
                    (i % 4 == 0 ? kept[t] : out).push_back({p, size, mark});
                }
                made.arrive_and_wait();
                for (const Handed& h : inbox[t])
                {
                    for (size_t i = 0; i < h.size; ++i)
                        if (h.p[i] != h.mark)
                        {
                            failures++;
                            break;
                        }
                    if (!heap.FreeIfOwned(h.p))
                        failures++;
                }
                inbox[t].clear();
                freed.arrive_and_wait();
                checked.arrive_and_wait();
            }
            for (const Handed& h : kept[t])
            {
                for (size_t i = 0; i < h.size; ++i)
                    if (h.p[i] != h.mark)
                    {
                        failures++;
                        break;
                    }
                heap.FreeIfOwned(h.p);
            }
        });
    for (int round = 0; round < kRounds; ++round)
    {
        made.arrive_and_wait();
        freed.arrive_and_wait();
        // Every thread waits: only the kept blocks are live, the freed ones count as free.
        size_t held = 0;
        int heldBlocks = 0;
        for (const std::vector<Handed>& blocks : kept)
            for (const Handed& h : blocks)
            {
                held += heap.BlockSize(h.p);
                ++heldBlocks;
            }
        EXPECT_EQ(heap.LiveBlockCount(), heldBlocks) << "round " << round;
        EXPECT_EQ(heap.BytesRequested(), held) << "round " << round;
        EXPECT_TRUE(heap.VerifyHeap()) << "round " << round;
        checked.arrive_and_wait();
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(heap.LiveBlockCount(), 0);
    EXPECT_EQ(heap.BytesRequested(), 0u);
    EXPECT_EQ(heap.BytesReserved(), 0u);
    EXPECT_EQ(heap.PoolCount(), 0);
    EXPECT_EQ(heap.AllocationCount(), uint64_t(kThreads) * kRounds * kBlocks);
    EXPECT_TRUE(heap.VerifyHeap());
}
}  // namespace
