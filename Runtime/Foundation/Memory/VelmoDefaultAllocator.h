// VelmoDefaultAllocator: headed system-heap blocks with an exact ownership map, so the memory
// manager can ask "is this block mine?" in a few indexed loads.
//
// Small blocks (up to 496 bytes, alignment up to 16) come from pages of the small-block heap that
// belong to this allocator, one page set per thread heap: the page says whose block it is, so
// they need no map and no lock. Their counters are kept per thread heap index, each written by
// the one thread holding that index (a free from another thread counts on the freeing thread's
// part), and stay exact as sums.
//
// Other blocks are headed system-heap blocks recorded in the map. The map and its counters are
// split into shards, each with its own lock: blocks of the small-block heap by the thread heap
// that made them, others by address (64 MB windows, the size of the system heap's per-thread
// arenas), so threads allocating for themselves never meet on a lock or a line.
//
// The counters are exact sums over the parts and shards; the peak is taken from that sum
// whenever a part or shard reaches a new high.
#pragma once
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Memory/GranuleOwnershipMap.h"
#include "Runtime/Foundation/Memory/HeadedBlock.h"
#include "Runtime/Foundation/Memory/SummedPeak.h"
#include "Runtime/Foundation/Memory/SmallBlockHeap.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/FastMutex.h"
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

template<class LLAllocator>
class VelmoDefaultAllocator : public BaseAllocator
{
public:
    // Bookkeeping per block: the header plus the worst-case padding of the system request.
    enum { kBlockOverhead = 23 };
    enum { kShardCount = 64, kShardShift = 26 };
    // Thread heap indices with a page set of their own; threads beyond them use the map.
    enum { kThreadPartCount = 64 };
    static const size_t kMaxPagedSize = SmallBlockHeap::kMaxBlockSize - 16;
    // Only a back end that is the process's small-block heap has pages to keep blocks in.
    static constexpr bool kPaged = requires { LLAllocator::kFeedsSmallBlockHeap; };

    explicit VelmoDefaultAllocator(const char* name);
    ~VelmoDefaultAllocator() override;

    void* Alloc(size_t size, size_t alignment) override;
    void* Realloc(void* block, size_t size, size_t alignment) override;
    // A block the map does not hold is left alone (and reported): freeing a foreign or interior
    // pointer through the system heap would corrupt it.
    void Free(void* block) override;
    bool FreeIfOwned(void* block) override;
    bool Owns(const void* pointer) const override;
    size_t BlockSize(const void* block) const override;

    size_t BytesRequested() const override { return Sum(&Shard::requested) + size_t(PartSum(&ThreadPart::requested)); }
    size_t BytesReserved() const override
    {
        return Sum(&Shard::reserved) + size_t(PartSum(&ThreadPart::requested) + PartSum(&ThreadPart::live) * kBlockOverhead);
    }
    size_t BookkeepingBytes() const override { return Sum(&Shard::bookkeeping) + size_t(PartSum(&ThreadPart::live) * kBlockOverhead); }
    int32_t LiveBlockCount() const override { return int32_t(Sum(&Shard::live) + size_t(PartSum(&ThreadPart::live))); }
    size_t PeakBytes() const override;

    int ClaimedRegionCount() const;

private:
    struct alignas(64) Shard
    {
        FastMutex mutex;
        GranuleOwnershipMap map;
        // Written under the shard's lock, read by the sums without it.
        std::atomic<size_t> requested{0};
        std::atomic<size_t> reserved{0};
        std::atomic<size_t> bookkeeping{0};
        std::atomic<size_t> live{0};
        size_t highMark = 0;  // the shard's largest `requested` so far
    };
    static void Add(std::atomic<size_t>& counter, size_t delta) { counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed); }
    static void Subtract(std::atomic<size_t>& counter, size_t delta) { counter.store(counter.load(std::memory_order_relaxed) - delta, std::memory_order_relaxed); }

    // Blocks of the small-block heap by the thread heap that made them, others by address.
    Shard& ShardOf(const void* p) const
    {
        const int owner = SmallBlockHeap::OwnerIndex(p);
        return m_Shards[(owner >= 0 ? uintptr_t(owner) : ((uintptr_t)p >> kShardShift)) & (kShardCount - 1)];
    }
    // One thread heap index's page set and counters. The counters are signed: a part that frees
    // blocks other threads made goes below zero.
    struct alignas(64) ThreadPart
    {
        SmallBlockHeap::PageSet pages;
        std::atomic<int64_t> requested{0};
        std::atomic<int64_t> live{0};
        int64_t highMark = 0;
    };
    static void Add(std::atomic<int64_t>& counter, int64_t delta) { counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed); }
    // The calling thread's part; null when its heap index has none.
    ThreadPart* CurrentPart() const
    {
        const int index = SmallBlockHeap::CurrentHeapIndex();
        return unsigned(index) < unsigned(kThreadPartCount) ? &m_Parts[index] : nullptr;
    }
    // A block of the paged kind: its system block is a live block of one of this allocator's pages.
    bool IsPagedBlock(const void* block) const
    {
        return kPaged && SmallBlockHeap::InRange(block) && SmallBlockHeap::ClientOwns((const char*)block - kPagedHeader, this);
    }
    __attribute__((always_inline)) void* AllocPaged(ThreadPart& part, size_t size);
    __attribute__((always_inline)) bool FreePaged(void* block);
    // The blocks recorded in the map.
    __attribute__((noinline)) void* AllocMapped(size_t size, size_t alignment);
    __attribute__((noinline)) bool FreeMapped(void* block);
    // Requested bytes and live blocks over the parts (the other counters follow from them).
    int64_t PartSum(std::atomic<int64_t> ThreadPart::*counter) const;
    size_t Sum(std::atomic<size_t> Shard::*counter) const;
    // Under the shard's lock: records the block and its counters; false when the map is full.
    bool InsertLocked(Shard& shard, void* user, size_t size);
    bool RemoveLocked(Shard& shard, void* block, size_t* size);
    // After a shard's lock is released: the peak, and any region report the map has pending.
    void AfterInsert(Shard& shard);

    static const size_t kPagedHeader = 16;

    Shard* m_Shards;
    ThreadPart* m_Parts;
    // Frees of paged blocks by threads without a part of their own.
    std::atomic<int64_t> m_OtherRequested{0};
    std::atomic<int64_t> m_OtherLive{0};
    mutable std::atomic<size_t> m_Peak{0};
};

// Member definitions follow so other low-level back ends can be instantiated (tests do).
namespace VelmoDefaultAllocatorDetail
{
inline size_t BlockAlignment(size_t alignment) { return alignment < 16 ? 16 : alignment; }
}

template<class LLAllocator>
VelmoDefaultAllocator<LLAllocator>::VelmoDefaultAllocator(const char* name)
    : BaseAllocator(name)
{
    // The shards do not fit the static arena the allocators live in; they come from the system
    // heap and, without them, the process cannot run at all.
    void* memory = nullptr;
    if (posix_memalign(&memory, alignof(Shard), sizeof(Shard) * kShardCount) != 0)
        abort();
    m_Shards = (Shard*)memory;
    for (int i = 0; i < kShardCount; ++i)
        new (&m_Shards[i]) Shard();
    if (posix_memalign(&memory, alignof(ThreadPart), sizeof(ThreadPart) * kThreadPartCount) != 0)
        abort();
    m_Parts = (ThreadPart*)memory;
    for (int i = 0; i < kThreadPartCount; ++i)
    {
        ThreadPart* part = new (&m_Parts[i]) ThreadPart();
        memset(&part->pages, 0, sizeof(part->pages));
        part->pages.client = this;
        part->pages.heapIndex = i;
    }
}

template<class LLAllocator>
VelmoDefaultAllocator<LLAllocator>::~VelmoDefaultAllocator()
{
    for (int i = 0; i < kShardCount; ++i)
        m_Shards[i].~Shard();
    free(m_Shards);
    for (int i = 0; i < kThreadPartCount; ++i)
    {
        SmallBlockHeap::AbandonSet(m_Parts[i].pages);
        m_Parts[i].~ThreadPart();
    }
    free(m_Parts);
}

template<class LLAllocator>
int64_t VelmoDefaultAllocator<LLAllocator>::PartSum(std::atomic<int64_t> ThreadPart::*counter) const
{
    int64_t total = counter == &ThreadPart::requested ? m_OtherRequested.load(std::memory_order_relaxed) : m_OtherLive.load(std::memory_order_relaxed);
    for (int i = 0; i < kThreadPartCount; ++i)
        total += (m_Parts[i].*counter).load(std::memory_order_relaxed);
    return total;
}

template<class LLAllocator>
inline void* VelmoDefaultAllocator<LLAllocator>::AllocPaged(ThreadPart& part, size_t size)
{
    void* system = SmallBlockHeap::AllocIn(part.pages, size + kPagedHeader);
    if (system == nullptr)
        return nullptr;
    // Page blocks are 16-byte aligned, so the user pointer sits kPagedHeader bytes in.
    void* user = HeadedBlock::FormatAligned16(system, size);
    Add(part.requested, int64_t(size));
    Add(part.live, 1);
    const int64_t requested = part.requested.load(std::memory_order_relaxed);
    if (__builtin_expect(requested > part.highMark, 0))
    {
        part.highMark = requested;
        PeakBytes();
    }
    return user;
}

template<class LLAllocator>
inline bool VelmoDefaultAllocator<LLAllocator>::FreePaged(void* block)
{
    // Read before the free: the block is another thread's to reuse as soon as it is given back.
    const size_t size = HeadedBlock::RequestedSize(block);
    if (!SmallBlockHeap::FreeIfClient((char*)block - kPagedHeader, this))
        return false;
    if (ThreadPart* part = CurrentPart())
    {
        Add(part->requested, -int64_t(size));
        Add(part->live, -1);
    }
    else
    {
        m_OtherRequested.fetch_sub(int64_t(size), std::memory_order_relaxed);
        m_OtherLive.fetch_sub(1, std::memory_order_relaxed);
    }
    return true;
}

template<class LLAllocator>
size_t VelmoDefaultAllocator<LLAllocator>::Sum(std::atomic<size_t> Shard::*counter) const
{
    size_t total = 0;
    for (int i = 0; i < kShardCount; ++i)
        total += (m_Shards[i].*counter).load(std::memory_order_relaxed);
    return total;
}

template<class LLAllocator>
size_t VelmoDefaultAllocator<LLAllocator>::PeakBytes() const
{
    return RaiseSummedPeak(m_Peak, BytesRequested());
}

template<class LLAllocator>
bool VelmoDefaultAllocator<LLAllocator>::InsertLocked(Shard& shard, void* user, size_t size)
{
    const size_t before = shard.map.BookkeepingBytes();
    if (!shard.map.Insert(user))
        return false;
    Add(shard.requested, size);
    Add(shard.reserved, size + kBlockOverhead);
    Add(shard.bookkeeping, kBlockOverhead + shard.map.BookkeepingBytes() - before);
    Add(shard.live, 1);
    return true;
}

template<class LLAllocator>
bool VelmoDefaultAllocator<LLAllocator>::RemoveLocked(Shard& shard, void* block, size_t* size)
{
    const size_t before = shard.map.BookkeepingBytes();
    if (!shard.map.Remove(block))
        return false;
    *size = HeadedBlock::RequestedSize(block);
    Subtract(shard.requested, *size);
    Subtract(shard.reserved, *size + kBlockOverhead);
    Subtract(shard.bookkeeping, kBlockOverhead + before - shard.map.BookkeepingBytes());
    Subtract(shard.live, 1);
    return true;
}

template<class LLAllocator>
void VelmoDefaultAllocator<LLAllocator>::AfterInsert(Shard& shard)
{
    bool newHigh = false;
    int pending = 0;
    {
        FastMutex::AutoLock lock(shard.mutex);
        const size_t requested = shard.requested.load(std::memory_order_relaxed);
        if (requested > shard.highMark)
        {
            shard.highMark = requested;
            newHigh = true;
        }
        if (shard.map.HasPendingRegionReports())
            pending = shard.map.TakePendingRegionReports();
    }
    if (newHigh)
        PeakBytes();
    for (int i = 0; i < pending; ++i)
        ReportLogMessage("Using memoryadresses from more that 16GB of memory", 0, "", 120, 1);
}

template<class LLAllocator>
void* VelmoDefaultAllocator<LLAllocator>::Alloc(size_t size, size_t alignment)
{
    if (kPaged && alignment <= 16 && size <= kMaxPagedSize)
        if (ThreadPart* part = CurrentPart())
            if (void* user = AllocPaged(*part, size))
                return user;
    return AllocMapped(size, alignment);
}

template<class LLAllocator>
void* VelmoDefaultAllocator<LLAllocator>::AllocMapped(size_t size, size_t alignment)
{
    alignment = VelmoDefaultAllocatorDetail::BlockAlignment(alignment);
    if (HeadedBlock::SystemSizeOverflows(size, alignment))
        return nullptr;
    void* system = LLAllocator::Malloc(HeadedBlock::SystemSize(size, alignment));
    if (system == nullptr)
        return nullptr;
    void* user = HeadedBlock::Format(system, size, alignment);
    Shard& shard = ShardOf(user);
    bool recorded;
    bool followUp;
    {
        FastMutex::AutoLock lock(shard.mutex);
        recorded = InsertLocked(shard, user, size);
        followUp = shard.requested.load(std::memory_order_relaxed) > shard.highMark || shard.map.HasPendingRegionReports();
    }
    if (followUp)
        AfterInsert(shard);
    if (!recorded)
    {
        // A block we cannot recognise later must not be handed out.
        LLAllocator::Free(system);
        return nullptr;
    }
    return user;
}

template<class LLAllocator>
bool VelmoDefaultAllocator<LLAllocator>::FreeIfOwned(void* block)
{
    if (block == nullptr)
        return true;
    if (kPaged && SmallBlockHeap::InRange(block) && FreePaged(block))
        return true;
    return FreeMapped(block);
}

template<class LLAllocator>
bool VelmoDefaultAllocator<LLAllocator>::FreeMapped(void* block)
{
    Shard& shard = ShardOf(block);
    {
        FastMutex::AutoLock lock(shard.mutex);
        size_t size;
        if (!RemoveLocked(shard, block, &size))
            return false;
    }
    LLAllocator::Free(HeadedBlock::SystemBlock(block));
    return true;
}

template<class LLAllocator>
void VelmoDefaultAllocator<LLAllocator>::Free(void* block)
{
    if (block == nullptr || FreeIfOwned(block))
        return;
    char message[160];
    snprintf(message, sizeof(message), "%s was asked to free %p, which it does not own; the block is left alone.", m_Name, block);
    ReportLogMessage(message, 0, "", 0, 1);
}

template<class LLAllocator>
void* VelmoDefaultAllocator<LLAllocator>::Realloc(void* block, size_t size, size_t alignment)
{
    if (block == nullptr)
        return Alloc(size, alignment);
    alignment = VelmoDefaultAllocatorDetail::BlockAlignment(alignment);
    if (HeadedBlock::SystemSizeOverflows(size, alignment))
        return nullptr;
    if (IsPagedBlock(block))
    {
        // A new block and a copy; the old block stays as it was when no new one can be had.
        const size_t oldSize = HeadedBlock::RequestedSize(block);
        void* moved = Alloc(size, alignment);
        if (moved == nullptr)
            return nullptr;
        memcpy(moved, block, oldSize < size ? oldSize : size);
        FreePaged(block);
        return moved;
    }

    size_t oldSize;
    Shard& oldShard = ShardOf(block);
    {
        // Taken out of the map before the system call: once realloc runs, the old address may be
        // handed to another thread and recorded again.
        FastMutex::AutoLock lock(oldShard.mutex);
        if (!RemoveLocked(oldShard, block, &oldSize))
            return nullptr;
    }
    const size_t oldPadding = HeadedBlock::Padding(block);
    void* system = LLAllocator::Realloc(HeadedBlock::SystemBlock(block), HeadedBlock::SystemSize(size, alignment));
    if (system == nullptr)
    {
        FastMutex::AutoLock lock(oldShard.mutex);
        InsertLocked(oldShard, block, oldSize);
        return nullptr;
    }
    const size_t newPadding = HeadedBlock::PaddingFor(system, alignment);
    if (newPadding != oldPadding)
    {
        char* base = (char*)system + HeadedBlock::kHeaderSize;
        memmove(base + newPadding, base + oldPadding, oldSize < size ? oldSize : size);
    }
    void* user = HeadedBlock::Format(system, size, alignment);
    Shard& shard = ShardOf(user);
    {
        FastMutex::AutoLock lock(shard.mutex);
        // Should a map node be unavailable, the block is still returned (the data must not be
        // lost); it stays unrecorded and a later free of it is refused instead of corrupting.
        InsertLocked(shard, user, size);
    }
    AfterInsert(shard);
    return user;
}

template<class LLAllocator>
bool VelmoDefaultAllocator<LLAllocator>::Owns(const void* pointer) const
{
    if (IsPagedBlock(pointer))
        return true;
    Shard& shard = ShardOf(pointer);
    FastMutex::AutoLock lock(shard.mutex);
    return shard.map.Contains(pointer);
}

template<class LLAllocator>
size_t VelmoDefaultAllocator<LLAllocator>::BlockSize(const void* block) const
{
    return HeadedBlock::RequestedSize(block);
}

template<class LLAllocator>
int VelmoDefaultAllocator<LLAllocator>::ClaimedRegionCount() const
{
    int count = 0;
    for (int i = 0; i < kShardCount; ++i)
    {
        FastMutex::AutoLock lock(m_Shards[i].mutex);
        count += m_Shards[i].map.ClaimedRegionCount();
    }
    return count;
}

class LowLevelAllocator;
extern template class VelmoDefaultAllocator<LowLevelAllocator>;
