/*
 * Exercises the heap classes directly, without the memory manager: a typical test makes an
 * allocator as a local, takes blocks from it, checks alignment, size and ownership, and sees the
 * counters fall back to zero after the last free. The allocator templates run on three back ends:
 * the system one, one that hands out memory at chosen addresses, and one that refuses everything.
 * Ownership is probed with addresses inside a block, malloc blocks and stack addresses as well as
 * with real blocks. A test that expects a log message makes its MemoryLogRecorder before the call
 * that logs it.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <atomic>
#include <thread>
#include "Runtime/Foundation/Memory/DebugAllocator.h"
#include "Runtime/Foundation/Memory/DynamicHeapAllocator.h"
#include "Runtime/Foundation/Memory/HeadedBlock.h"
#include "Runtime/Foundation/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Foundation/Memory/LowLevelAllocator.h"
#include "Runtime/Foundation/Memory/SmallBlockHeap.h"
#include "Runtime/Foundation/Memory/VelmoDefaultAllocator.h"
#include "Runtime/Foundation/Memory/Tests/MemoryTestSupport.h"
#if defined(VELMO_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
typedef VelmoDefaultAllocator<LowLevelAllocator> DefaultAllocator;
typedef DynamicHeapAllocator<LowLevelAllocator> PooledHeap;

TEST(LowLevelAllocator, CallocRefusesOverflowingProducts)
{
    MemoryLogRecorder log;
    // The product wraps to 2^63 - 3, which is still more than a heap can supply, so the null alone
    // would not tell the overflow check from an ordinary failed request. The log entry looked up
    // next does.
    EXPECT_EQ(LowLevelAllocator::Calloc(SIZE_MAX / 2, 3), nullptr);
    const MemoryLogRecorder::Entry e = log.Find("Overflow in memory allocator.");
    EXPECT_EQ(e.line, 818);
    EXPECT_EQ(e.mode, 0x11);
    int* zeroed = (int*)LowLevelAllocator::Calloc(16, sizeof(int));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(zeroed[i], 0);
    LowLevelAllocator::Free(zeroed);
    LowLevelAllocator::Free(nullptr);
}

TEST(VelmoDefaultAllocator, HeadsBlocksWithTheirExactSizeAndMarkedPadding)
{
    DefaultAllocator allocator("test");
    for (size_t alignment : {16u, 32u, 64u, 128u})
    {
        for (size_t size : {1u, 15u, 100u, 5000u})
        {
            void* p = allocator.Alloc(size, alignment);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ((uintptr_t)p % alignment, 0u);
            EXPECT_EQ(allocator.BlockSize(p), size);
            const size_t padding = HeadedBlock::Padding(p);
            EXPECT_LT(padding, alignment);
            if (alignment == 16)
            {
                EXPECT_TRUE(padding == 0 || padding == 8) << padding;
            }
            const unsigned char* system = (const unsigned char*)HeadedBlock::SystemBlock(p);
            // Checks the padding from the start of the system block and leaves out its last four
            // bytes: a padding of 8 checks bytes 0 to 3, a padding of 0 checks none. Adding 4 to
            // i, instead of subtracting it from padding, keeps the unsigned arithmetic from
            // wrapping when the padding is below 4.
            for (size_t i = 0; i + 4 < padding; ++i)
                ASSERT_EQ(system[i], 0xAA);
            allocator.Free(p);
        }
    }
    EXPECT_EQ(allocator.LiveBlockCount(), 0);
    EXPECT_EQ(allocator.BytesRequested(), 0u);
}

TEST(VelmoDefaultAllocator, OwnsExactlyTheBlocksItHandedOut)
{
    DefaultAllocator allocator("test");
    char* p = (char*)allocator.Alloc(64, 16);
    void* foreign = malloc(64);
    char onStack[32];
    EXPECT_TRUE(allocator.Owns(p));
    // Only the exact address Alloc returned counts as owned. Sixteen bytes in is the harder case,
    // because that address is aligned as a real block would be.
    EXPECT_FALSE(allocator.Owns(p + 16));
    EXPECT_FALSE(allocator.Owns(p + 1));
    EXPECT_FALSE(allocator.Owns(foreign));
    EXPECT_FALSE(allocator.Owns(onStack));
    EXPECT_FALSE(allocator.FreeIfOwned(foreign));

    // A foreign pointer handed to Free is refused, not passed to the system heap.
    MemoryLogRecorder log;
    allocator.Free(p + 16);
    EXPECT_EQ(log.CountContaining("does not own"), 1);
    EXPECT_TRUE(allocator.Owns(p));
    EXPECT_TRUE(allocator.FreeIfOwned(p));
    EXPECT_FALSE(allocator.Owns(p));
    free(foreign);
}

// Small blocks live in pages of their own allocator: each allocator, and the operator-new heap
// they share the pages with, answers for its own blocks only; a block moved by Realloc keeps its
// contents; an allocator that is gone leaves its blocks owned by no one.
TEST(VelmoDefaultAllocator, SmallBlocksBelongToTheAllocatorThatMadeThem)
{
    DefaultAllocator first("first");
    auto* second = new DefaultAllocator("second");
    char* a = (char*)first.Alloc(40, 16);
    char* b = (char*)second->Alloc(40, 16);
    void* fromNew = SmallBlockHeap::Alloc(48);
    ASSERT_TRUE(a && b && fromNew);
    EXPECT_TRUE(first.Owns(a));
    EXPECT_FALSE(first.Owns(b));
    EXPECT_FALSE(first.Owns(fromNew));
    // The address 16 bytes in front of a small block belongs to no one: neither the allocator that
    // made the block nor the operator-new heap sharing its pages may claim it, and FreeIfOwned
    // must refuse it as well.
    EXPECT_FALSE(first.Owns(a - 16));
    EXPECT_FALSE(SmallBlockHeap::Owns(a));
    EXPECT_FALSE(SmallBlockHeap::Owns(a - 16));
    EXPECT_FALSE(first.FreeIfOwned(b));
    EXPECT_FALSE(second->FreeIfOwned(a));
    EXPECT_FALSE(SmallBlockHeap::FreeIfOwned(a - 16));
    EXPECT_EQ(first.LiveBlockCount(), 1);
    EXPECT_EQ(first.BytesRequested(), 40u);
    EXPECT_EQ(first.BytesReserved(), 40u + DefaultAllocator::kBlockOverhead);

    for (int i = 0; i < 40; ++i)
        a[i] = char(i);
    char* grown = (char*)first.Realloc(a, 300, 16);
    ASSERT_NE(grown, nullptr);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(grown[i], char(i));
    EXPECT_FALSE(first.Owns(a));
    EXPECT_TRUE(first.Owns(grown));
    EXPECT_EQ(first.BlockSize(grown), 300u);
    char* large = (char*)first.Realloc(grown, 4000, 16);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large[39], char(39));
    // The counter holds the present size only. The 40 and the 300 were taken off again as the
    // block grew, or this would read 4,340.
    EXPECT_EQ(first.BytesRequested(), 4000u);
    EXPECT_TRUE(first.FreeIfOwned(large));
    EXPECT_EQ(first.LiveBlockCount(), 0);
    EXPECT_EQ(first.BytesRequested(), 0u);

    // A block an ended allocator left behind stays valid memory that no one hands out again,
    // and no one owns it, also an allocator made in the same place.
    memset(b, 0x5C, 40);
    // Ending the object by hand and building another in the same storage gives the successor the
    // very address of the ended allocator. An ownership check that went by the allocator's address
    // alone would take b for a block of the successor. The delete further down ends the second
    // object and releases the storage of the first new.
    second->~DefaultAllocator();
    new (second) DefaultAllocator("second again");
    EXPECT_FALSE(first.Owns(b));
    EXPECT_FALSE(second->Owns(b));
    EXPECT_FALSE(second->FreeIfOwned(b));
    EXPECT_FALSE(SmallBlockHeap::Owns(b - 16));
    std::vector<void*> more;
    // These requests have the size and alignment of b, so they are the ones that would receive its
    // place if it had gone back among the free ones.
    for (int i = 0; i < 5000; ++i)
    {
        more.push_back(second->Alloc(40, 16));
        ASSERT_NE(more.back(), (void*)b);
    }
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ((unsigned char)b[i], 0x5C);
    for (void* p : more)
        EXPECT_TRUE(second->FreeIfOwned(p));
    EXPECT_EQ(second->LiveBlockCount(), 0);
    delete second;
    EXPECT_TRUE(SmallBlockHeap::FreeIfOwned(fromNew));
}

#if defined(VELMO_ADDRESS_SANITIZER)
// The leak checker reads the small-block pages: a system block whose one pointer lies in a small block is still
// reachable. The pointer is written on a thread that has ended, so no stack or register holds it.
TEST(SmallBlockHeap, SystemBlocksHeldOnlyBySmallBlocksAreNoLeaks)
{
    void** holder = static_cast<void**>(SmallBlockHeap::Alloc(sizeof(void*)));
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(SmallBlockHeap::InRange(holder));
    std::thread([holder] { *holder = malloc(100); }).join();
    ASSERT_NE(*holder, nullptr);
    // A result of 0 means that no leak was found. The recoverable form lets the process go on in
    // either case, so the test can still release its memory.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
    free(*holder);
    EXPECT_TRUE(SmallBlockHeap::FreeIfOwned(holder));
}
#endif

TEST(VelmoDefaultAllocator, FreesEmptiedMapNodesAndTheirBookkeeping)
{
    DefaultAllocator allocator("test");
    const size_t empty = allocator.BookkeepingBytes();
    // Blocks aligned beyond 16 are recorded in the map (small 16-aligned ones live in pages).
    void* p = allocator.Alloc(32, 32);
    const size_t withOne = allocator.BookkeepingBytes();
    // The first block recorded in the map brings 2,464 bytes of map storage besides its own
    // overhead. The sum is exact, so a change to the size of any of these parts shows up here.
    EXPECT_EQ(withOne - empty, 1032u + 1032u + 264u + 136u + size_t(DefaultAllocator::kBlockOverhead));
    void* q = allocator.Alloc(32, 32);
    allocator.Free(p);
    allocator.Free(q);
    EXPECT_EQ(allocator.BookkeepingBytes(), empty);
    EXPECT_EQ(allocator.ClaimedRegionCount(), 0);
}

TEST(VelmoDefaultAllocator, ReallocationKeepsContentsAndOwnership)
{
    DefaultAllocator allocator("test");
    char* p = (char*)allocator.Alloc(40, 64);
    for (int i = 0; i < 40; ++i)
        p[i] = char(i);
    // Grows, shrinks and grows again. After the step down to 20 bytes only those 20 are certain to
    // survive, which is why each round compares 20 of the 40 bytes written.
    for (size_t size : {4000u, 20u, 100000u})
    {
        char* q = (char*)allocator.Realloc(p, size, 64);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ((uintptr_t)q % 64, 0u);
        EXPECT_EQ(allocator.BlockSize(q), size);
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(q[i], char(i));
        // Realloc may keep the block in place, and then the old address is rightly still owned.
        // Only after a move must it be forgotten.
        if (q != p)
        {
            EXPECT_FALSE(allocator.Owns(p));
        }
        EXPECT_TRUE(allocator.Owns(q));
        p = q;
    }
    EXPECT_EQ(allocator.LiveBlockCount(), 1);
    EXPECT_EQ(allocator.BytesRequested(), 100000u);
    allocator.Free(p);
}

}  // namespace

namespace HeapAllocatorTestBackEnds
{
// Hands out blocks from fixed mappings in distinct 4 GB windows of the address space, to show
// that blocks in more windows than the inline regions are still recorded exactly.
struct WindowedAllocator
{
    static constexpr int kWindows = 8;
    static char* s_Next[kWindows];
    static int s_Window;
    // Has to succeed before the first Malloc, which would otherwise count up from a null pointer.
    // The mappings are never released, so a second call in the same process finds the addresses
    // taken and returns false.
    static bool Prepare()
    {
        for (int i = 0; i < kWindows; ++i)
        {
            // The windows start three steps of 4 GB apart, so no two are neighbours: window 0
            // begins at 0x200000000000 and window 1 at 0x200300000000.
            void* want = (void*)((uintptr_t(0x2000) + uintptr_t(i) * 3) << 32);
            // MAP_FIXED_NOREPLACE makes the call fail where something is already mapped, instead
            // of replacing it. A kernel that does not know the flag treats the address as a hint
            // and may return another one, so the result is compared with the address wanted and
            // not just with MAP_FAILED.
            void* got = mmap(want, 1 << 20, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
            if (got != want)
                return false;
            s_Next[i] = (char*)got;
        }
        return true;
    }
    static void* Malloc(size_t size)
    {
        char* p = s_Next[s_Window];
        s_Next[s_Window] += (size + 15) & ~size_t(15);
        return p;
    }
    static void* Calloc(size_t count, size_t size) { return LowLevelAllocator::Calloc(count, size); }
    static void* Realloc(void*, size_t) { return nullptr; }
    static void Free(void*) {}
};
char* WindowedAllocator::s_Next[WindowedAllocator::kWindows];
int WindowedAllocator::s_Window = 0;
}  // namespace HeapAllocatorTestBackEnds

using HeapAllocatorTestBackEnds::WindowedAllocator;
// Instantiates the members the tests do not call as well, so the back end has to offer each
// function the template uses. An explicit instantiation must stand in a namespace that encloses
// its template, which is why the unnamed namespace is closed before it.
template class VelmoDefaultAllocator<WindowedAllocator>;

namespace
{
TEST(VelmoDefaultAllocator, TracksBlocksFromMoreThanFiveAddressWindows)
{
    if (!WindowedAllocator::Prepare())
        GTEST_SKIP() << "fixed mappings unavailable";
    MemoryLogRecorder log;
    VelmoDefaultAllocator<WindowedAllocator> allocator("windows");
    std::vector<void*> blocks;
    for (int w = 0; w < WindowedAllocator::kWindows; ++w)
    {
        WindowedAllocator::s_Window = w;
        blocks.push_back(allocator.Alloc(64, 16));
        ASSERT_NE(blocks.back(), nullptr);
    }
    EXPECT_EQ(allocator.ClaimedRegionCount(), WindowedAllocator::kWindows);
    EXPECT_EQ(log.CountContaining("Using memoryadresses from more that 16GB of memory"), 1);
    EXPECT_EQ(log.Find("Using memoryadresses").line, 120);
    for (void* p : blocks)
    {
        EXPECT_TRUE(allocator.Owns(p));
        EXPECT_FALSE(allocator.Owns((char*)p + 16));
    }
    for (void* p : blocks)
        EXPECT_TRUE(allocator.FreeIfOwned(p));
    // The back end's Free does nothing, so these two counts show that the allocator cleared its
    // own records.
    EXPECT_EQ(allocator.LiveBlockCount(), 0);
    EXPECT_EQ(allocator.ClaimedRegionCount(), 0);
}

TEST(DynamicHeapAllocator, RoundsRequestsToTheHeapSizeClasses)
{
    struct Case
    {
        size_t size, alignment, rounded;
    };
    // 100 and 1,000 go up to the next multiple of 16, and 33 to the next multiple of 8. 300,000 is
    // already a multiple of 16 yet becomes 303,104, so large sizes are rounded more coarsely than
    // the alignment asks for.
    const Case cases[] = {{32, 16, 32}, {100, 16, 112}, {1000, 16, 1008}, {1, 16, 16}, {33, 8, 40}, {300000, 16, 303104}};
    for (const Case& c : cases)
        EXPECT_EQ(PooledHeap::RoundedRequestSize(c.size, c.alignment), c.rounded) << c.size;
    // Zero stands for a size that cannot be rounded within size_t. Rounding to 16 alone would
    // still fit, at 2^64 - 16, so more than the alignment goes into this limit.
    EXPECT_EQ(PooledHeap::RoundedRequestSize(SIZE_MAX - 20, 16), 0u);
}

TEST(DynamicHeapAllocator, ReportsSizeOverflow)
{
    PooledHeap heap(1 << 20, 0, true, "test");
    MemoryLogRecorder log;
    EXPECT_EQ(heap.Alloc(SIZE_MAX - 20, 16), nullptr);
    EXPECT_EQ(log.Find("Size overflow in allocator.").line, 95);
    EXPECT_EQ(log.Find("Size overflow in allocator.").mode, 0x11);
}

TEST(DynamicHeapAllocator, ChoosesPoolsAndLargeBlocksBySize)
{
    PooledHeap heap(1 << 20, 0, true, "test");
    // 200,000 bytes is below a quarter of the pool size: a pool is created.
    void* a = heap.Alloc(200000, 16);
    EXPECT_EQ(heap.PoolCount(), 1);
    EXPECT_EQ(heap.LargeBlockCount(), 0);
    // 300,000 bytes fits the most recent pool.
    void* b = heap.Alloc(300000, 16);
    EXPECT_EQ(heap.PoolCount(), 1);
    // Once the pool is too full, 300,000 bytes becomes a large block: no pool is made for it.
    void* c = heap.Alloc(300000, 16);
    // With a, b and c in it, the pool has given out at least 800,000 of its 1,048,576 bytes, too
    // many for another 300,000. So d, not c, is the block that becomes large.
    void* d = heap.Alloc(300000, 16);
    EXPECT_EQ(heap.PoolCount(), 1);
    EXPECT_EQ(heap.LargeBlockCount(), 1);
    // A pool-sized request always goes to the system.
    void* e = heap.Alloc(1 << 20, 16);
    EXPECT_EQ(heap.LargeBlockCount(), 2);
    for (void* p : {a, b, c, d, e})
    {
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(heap.Owns(p));
        EXPECT_EQ((uintptr_t)p % 16, 0u);
    }
    // A large block reports exactly the size asked for. A pool block may report its rounded-up
    // size, so a is held only to a lower bound.
    EXPECT_EQ(heap.BlockSize(e), size_t(1) << 20);
    EXPECT_GE(heap.BlockSize(a), 200000u);
    EXPECT_TRUE(heap.VerifyHeap());
    for (void* p : {a, b, c, d, e})
        EXPECT_TRUE(heap.FreeIfOwned(p));
    // The pool went back to the system with its last block.
    EXPECT_EQ(heap.PoolCount(), 0);
    EXPECT_EQ(heap.LargeBlockCount(), 0);
    EXPECT_EQ(heap.BytesReserved(), 0u);
    EXPECT_EQ(heap.BytesRequested(), 0u);
    EXPECT_EQ(heap.LiveBlockCount(), 0);
}

TEST(DynamicHeapAllocator, KeepsEveryPoolOfAListWhenNewOnesAreAdded)
{
    PooledHeap heap(1 << 20, 0, true, "test");
    // Each 200,000-byte block fills a fifth of a pool: twelve of them need three pools.
    std::vector<void*> blocks;
    for (int i = 0; i < 12; ++i)
        blocks.push_back(heap.Alloc(200000, 16));
    // Five blocks fit into a pool of 1,048,576 bytes and a sixth does not, so twelve are spread 5
    // + 5 + 2. Owns is then asked about blocks in all three pools, which would fail for a pool
    // that dropped out of the list when the next one was added.
    EXPECT_EQ(heap.PoolCount(), 3);
    EXPECT_EQ(heap.BytesReserved(), size_t(3) << 20);
    for (void* p : blocks)
    {
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(heap.Owns(p));
    }
    for (void* p : blocks)
        EXPECT_TRUE(heap.FreeIfOwned(p));
    EXPECT_EQ(heap.PoolCount(), 0);
    EXPECT_EQ(heap.BytesReserved(), 0u);
}

// Small blocks a thread frees in its own part wait in its cache: they count as free at once,
// are handed out again (aligned, whole, counted), and the pool still goes back to the system
// with the last block that is not cached.
TEST(DynamicHeapAllocator, CachedBlocksCountAsFreeAndThePoolGoesBackWithTheLastBlock)
{
    PooledHeap heap(1 << 20, 0, true, "cached");
    std::vector<std::pair<unsigned char*, size_t>> blocks;
    unsigned x = 4242;
    for (int i = 0; i < 200; ++i)
    {
        x = x * 1103515245u + 12345u;
        // Gives sizes from 16 to 511 bytes, the same on each run because the seed is fixed. The
        // shift discards the generator's low bits, which repeat in short cycles.
        const size_t size = 16 + (x >> 8) % 496;
        auto* p = static_cast<unsigned char*>(heap.Alloc(size, 16));
        ASSERT_NE(p, nullptr);
        // The fill values 0 to 199 all differ, and none equals the 0xEE (238) written to the
        // second batch, so an overlap between blocks changes a byte that is compared later.
        memset(p, i & 0xFF, size);
        blocks.push_back({p, size});
    }
    std::vector<std::pair<unsigned char*, size_t>> held;
    for (size_t i = 0; i < blocks.size(); ++i)
        if (i % 2 == 0)
            EXPECT_TRUE(heap.FreeIfOwned(blocks[i].first));
        else
            held.push_back(blocks[i]);
    // Adds up BlockSize and not the requested sizes, because BytesRequested counts pool blocks at
    // the size the heap gave them. held is captured by reference, so the same lambda also covers
    // the second batch.
    const auto heldBytes = [&heap, &held] {
        size_t bytes = 0;
        for (const auto& [p, size] : held)
            bytes += heap.BlockSize(p);
        return bytes;
    };
    EXPECT_EQ(heap.LiveBlockCount(), 100);
    EXPECT_EQ(heap.BytesRequested(), heldBytes());
    EXPECT_TRUE(heap.VerifyHeap());
    // Taken again, mostly from the cache: each block is aligned and its own.
    for (int i = 0; i < 100; ++i)
    {
        x = x * 1103515245u + 12345u;
        const size_t size = 16 + (x >> 8) % 496;
        auto* p = static_cast<unsigned char*>(heap.Alloc(size, 16));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((uintptr_t)p % 16, 0u);
        EXPECT_GE(heap.BlockSize(p), size);
        memset(p, 0xEE, size);
        held.push_back({p, size});
    }
    // The first 100 held blocks are the odd ones of the first batch: held[3] is block 7 and must
    // still be full of 7s.
    for (size_t i = 0; i < 100; ++i)
        for (size_t j = 0; j < held[i].second; ++j)
            ASSERT_EQ(held[i].first[j], (2 * i + 1) & 0xFF) << "block " << i << " was overwritten";
    EXPECT_EQ(heap.LiveBlockCount(), 200);
    EXPECT_EQ(heap.BytesRequested(), heldBytes());
    EXPECT_GE(heap.PeakBytes(), heldBytes());
    EXPECT_EQ(heap.AllocationCount(), 300u);
    EXPECT_TRUE(heap.VerifyHeap());
    for (const auto& [p, size] : held)
        EXPECT_TRUE(heap.FreeIfOwned(p));
    // These last frees can leave blocks in the cache too. A pool that holds nothing but cached
    // blocks must still be given back, or the counts would stay above zero.
    EXPECT_EQ(heap.PoolCount(), 0);
    EXPECT_EQ(heap.BytesReserved(), 0u);
    EXPECT_EQ(heap.BytesRequested(), 0u);
    EXPECT_EQ(heap.LiveBlockCount(), 0);
}

TEST(DynamicHeapAllocator, UsesSmallPoolsBelowTheSplitLimitAndReallocatesInPools)
{
    PooledHeap heap(64 * 1024, 256, false, "test");
    void* small = heap.Alloc(64, 16);
    void* large = heap.Alloc(4096, 16);
    EXPECT_EQ(heap.PoolCount(), 2);
    char* grown = (char*)heap.Realloc(small, 200, 16);
    ASSERT_NE(grown, nullptr);
    memset(grown, 1, 200);
    // A size of zero makes Realloc free the block and return null. The pool count of 0 after the
    // next Free confirms it, since a live block would have kept its pool.
    EXPECT_EQ(heap.Realloc(grown, 0, 16), nullptr);
    heap.Free(large);
    EXPECT_EQ(heap.PoolCount(), 0);
    char onStack;
    EXPECT_FALSE(heap.Owns(&onStack));
    EXPECT_FALSE(heap.FreeIfOwned(&onStack));
}

}  // namespace

namespace HeapAllocatorTestBackEnds
{
struct FailingAllocator
{
    static void* Malloc(size_t) { return nullptr; }
    static void* Calloc(size_t, size_t) { return nullptr; }
    static void* Realloc(void*, size_t) { return nullptr; }
    static void Free(void*) {}
};
}  // namespace HeapAllocatorTestBackEnds

using HeapAllocatorTestBackEnds::FailingAllocator;
template class DynamicHeapAllocator<FailingAllocator>;

namespace
{
TEST(DynamicHeapAllocator, ProbesFourTimesBeforeGivingUpOnALargeBlock)
{
    DynamicHeapAllocator<FailingAllocator> heap(1 << 20, 0, true, "failing");
    testing::internal::CaptureStdout();
    const auto start = std::chrono::steady_clock::now();
    // 2,097,152 bytes is twice the pool size, so the request goes to the back end as a large
    // block.
    EXPECT_EQ(heap.Alloc(2 << 20, 16), nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string console = testing::internal::GetCapturedStdout();
    for (int i = 1; i <= 4; ++i)
        EXPECT_NE(console.find("DynamicHeapAllocator allocation probe " + std::to_string(i) +
                               " failed - Could not get memory for large allocation 2097152.\n"),
                  std::string::npos);
    EXPECT_EQ(console.find("probe 5"), std::string::npos);
    EXPECT_NE(console.find("DynamicHeapAllocator out of memory - Could not get memory for large allocation 2097152!\n"), std::string::npos);
    // Four refusals alone take next to no time, so the lower bound shows that the heap waits
    // between probes. The upper bound limits how long a hopeless request may hold up its caller.
    EXPECT_GE(seconds, 0.45);
    EXPECT_LT(seconds, 2.0);
}

TEST(DebugAllocator, PlacesTheLastByteRightBeforeTheGuardPage)
{
    DebugAllocator allocator("ALLOC_DEBUG");
    const size_t page = allocator.GetPageSize();
    for (size_t size : {1u, 100u, 4096u, 10000u})
    {
        // Alignment 1 lets the block end exactly on a page boundary. With pages of 4,096 bytes, a
        // block of 100 starts at offset 3,996 of its page, and one of 10,000 at offset 2,288 of
        // the first of three pages.
        unsigned char* p = (unsigned char*)allocator.Alloc(size, 1);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((uintptr_t)(p + size) % page, 0u) << size;
        p[size - 1] = 0xEE;
        EXPECT_TRUE(allocator.Owns(p));
        EXPECT_EQ(allocator.BlockSize(p), size);
        allocator.Free(p);
    }
    void* aligned = allocator.Alloc(100, 64);
    EXPECT_EQ((uintptr_t)aligned % 64, 0u);
    char* moved = (char*)allocator.Realloc(aligned, 300, 64);
    allocator.Free(moved);
    EXPECT_EQ(allocator.LiveBlockCount(), 0);
    EXPECT_EQ(allocator.BytesReserved(), 0u);
}

TEST(DebugAllocatorDeathTest, WritingPastTheBlockFaults)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Byte 24 is the first one past the block, and alignment 1 puts it at the start of the guard
    // page. volatile keeps the compiler from dropping a store that nobody reads. The empty pattern
    // accepts any output, so only the death itself counts.
    EXPECT_DEATH(
        {
            DebugAllocator allocator("ALLOC_DEBUG");
            volatile char* p = (volatile char*)allocator.Alloc(24, 1);
            p[24] = 1;
        },
        "");
}

TEST(IphoneNewLabelAllocator, OwnsOnlyBlocksItHandedOut)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    void* mine = allocator.Alloc(100, 8);
    void* aligned = allocator.Alloc(100, 64);
    void* foreign = malloc(100);
    char onStack[16];
    EXPECT_TRUE(allocator.Owns(mine));
    EXPECT_TRUE(allocator.Owns(aligned));
    EXPECT_EQ((uintptr_t)aligned % 64, 0u);
    EXPECT_FALSE(allocator.Owns(foreign));
    EXPECT_FALSE(allocator.Owns(onStack));
    EXPECT_FALSE(allocator.Owns((char*)mine + 16));
    EXPECT_GE(allocator.BlockSize(mine), 100u);
    EXPECT_EQ(allocator.BlockSize(foreign), 0u);
    EXPECT_FALSE(allocator.FreeIfOwned(foreign));
    // Two blocks are live at this point, yet the count is zero: this allocator does not report
    // requested bytes.
    EXPECT_EQ(allocator.BytesRequested(), 0u);

    char* grown = (char*)allocator.Realloc(mine, 5000, 8);
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(allocator.Owns(grown));
    char* realigned = (char*)allocator.Realloc(grown, 6000, 128);
    EXPECT_EQ((uintptr_t)realigned % 128, 0u);
    EXPECT_TRUE(allocator.Owns(realigned));
    EXPECT_TRUE(allocator.FreeIfOwned(realigned));
    EXPECT_FALSE(allocator.Owns(realigned));
    allocator.Free(aligned);
    free(foreign);
}

TEST(IphoneNewLabelAllocator, RecordStaysExactUnderConcurrentUse)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&allocator, &failures, t] {
            std::vector<void*> blocks;
            for (int i = 0; i < 5000; ++i)
            {
                blocks.push_back(allocator.Alloc(size_t(16 + (i * 7 + t) % 300), 8));
                // Freeing each third block at once mixes insertions into the ownership record with
                // removals from the start. 3,333 blocks per thread are left for the sweep after
                // the loop.
                if (i % 3 == 0)
                {
                    if (!allocator.FreeIfOwned(blocks.back()))
                        failures++;
                    blocks.pop_back();
                }
            }
            for (void* p : blocks)
                if (!allocator.Owns(p) || !allocator.FreeIfOwned(p) || allocator.Owns(p))
                    failures++;
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}
}  // namespace
