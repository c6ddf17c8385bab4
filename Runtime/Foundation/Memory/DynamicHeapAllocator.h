// DynamicHeapAllocator: pools of `poolSize` bytes managed by TLSF heaps, kept in most-recently-
// used order, plus large blocks taken from the system heap one by one. The memory manager's
// fallback heap is one of these.
//
// The pools are split into shards, each with its own lock, pool lists and counters; a thread
// allocates from the shard its thread number picks, and a block goes back to the shard whose
// pool holds it. Threads allocating for themselves then never meet on a lock or on a heap's
// control block. The counters are exact sums over the shards.
#pragma once
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Memory/HeadedBlock.h"
#include "Runtime/Foundation/Memory/SummedPeak.h"
#include "Runtime/Foundation/Memory/TlsfHeap.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/FastMutex.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

namespace DynamicHeapAllocatorDetail
{
// The calling thread's number, given out in the order threads first ask.
unsigned CurrentThreadNumber();
}

template<class LLAllocator>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    // splitLimit: requests whose rounded size is below it use the small-pool list.
    DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, const char* name);
    ~DynamicHeapAllocator() override;

    size_t BytesRequested() const override { return Sum(&Shard::requested) + m_BytesRequested; }
    size_t BytesReserved() const override { return Sum(&Shard::reserved) + m_BytesReserved; }
    size_t BookkeepingBytes() const override { return Sum(&Shard::bookkeeping) + m_BookkeepingBytes; }
    int32_t LiveBlockCount() const override { return int32_t(Sum(&Shard::live)) + m_LiveBlockCount; }
    size_t PeakBytes() const override;

    void* Alloc(size_t size, size_t alignment) override;
    void* Realloc(void* block, size_t size, size_t alignment) override;
    void Free(void* block) override { FreeIfOwned(block); }
    bool FreeIfOwned(void* block) override;
    bool Owns(const void* pointer) const override;
    size_t BlockSize(const void* block) const override;
    bool VerifyHeap() override;

    int PoolCount() const;
    int LargeBlockCount() const;

    // The size a request is rounded to before it goes to a pool (0 when that overflows).
    static size_t RoundedRequestSize(size_t size, size_t alignment);

private:
    struct PoolRecord
    {
        PoolRecord* prev;
        PoolRecord* next;
        tlsf_t heap;
        void* memory;
        uint32_t size;
        uint32_t liveBlocks;
    };
    struct LargeBlock
    {
        LargeBlock* next;
        void* systemBlock;
        void* user;
        size_t systemSize;
        size_t size;
    };

    template<class Mutex>
    class ScopedLock
    {
    public:
        ScopedLock(Mutex& mutex, bool enabled) : m_Mutex(enabled ? &mutex : nullptr)
        {
            if (m_Mutex)
                m_Mutex->Lock();
        }
        ~ScopedLock() { Release(); }
        void Release()
        {
            if (m_Mutex)
                m_Mutex->Unlock();
            m_Mutex = nullptr;
        }
    private:
        Mutex* m_Mutex;
    };

    // Written under the shard's lock, read by the sums without it. The large blocks count in
    // the base counters, under the large-block lock.
    struct alignas(64) Shard
    {
        // Held for a few hundred instructions at most and never taken twice by one thread.
        mutable FastMutex mutex;
        PoolRecord* smallPools = nullptr;
        PoolRecord* largePools = nullptr;
        std::atomic<size_t> requested{0};
        std::atomic<size_t> reserved{0};
        std::atomic<size_t> bookkeeping{0};
        std::atomic<size_t> live{0};
        size_t highMark = 0;  // the shard's largest `requested` so far
    };
    enum { kShardCount = 16 };
    static void Add(std::atomic<size_t>& counter, size_t delta) { counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed); }
    static void Subtract(std::atomic<size_t>& counter, size_t delta) { counter.store(counter.load(std::memory_order_relaxed) - delta, std::memory_order_relaxed); }
    size_t Sum(std::atomic<size_t> Shard::*counter) const;
    int ShardCount() const { return m_ShardCount; }
    Shard& CurrentShard() const
    {
        return m_ShardCount == 1 ? m_Shards[0] : m_Shards[DynamicHeapAllocatorDetail::CurrentThreadNumber() % unsigned(kShardCount)];
    }
    // Runs use(shard, pool) under the lock of the shard whose pool holds the block, and answers
    // use's result; false when no pool holds it. The calling thread's shard is looked at first:
    // blocks mostly go back from the thread that took them.
    template<class Use>
    bool WithPoolOf(const void* pointer, Use use) const;
    // Calls visit(pool) for every pool of the shard (under its lock).
    template<class Visit>
    static void ForEachPool(const Shard& shard, Visit visit);
    void NoteRequested(Shard& shard);
    // The base's allocation count is read directly (it is no sum of parts), so the parts add to
    // it atomically.
    void CountAllocation() { std::atomic_ref<uint64_t>(m_AllocationCount).fetch_add(1, std::memory_order_relaxed); }

    PoolRecord* FindPool(const Shard& shard, const void* pointer) const;
    static PoolRecord*& ListOf(Shard& shard, const PoolRecord* pool);
    LargeBlock* FindLargeBlock(const void* pointer) const;
    void* AllocFromPools(Shard& shard, PoolRecord*& list, size_t size, size_t rounded, size_t alignment, PoolRecord** pool);
    PoolRecord* CreatePool(Shard& shard, PoolRecord*& list, size_t size);
    void* AllocLargeBlock(size_t size, size_t alignment);
    bool FreeInShard(Shard& shard, PoolRecord* pool, void* block);
    void MoveToFront(PoolRecord*& list, PoolRecord* pool);
    void LinkAtFront(PoolRecord*& list, PoolRecord* pool);
    void Unlink(PoolRecord*& list, PoolRecord* pool);
    void DestroyPools(PoolRecord*& list);

    size_t m_SplitLimit;
    // From the system heap, like the default allocator's shards: the arena the allocators live in
    // has no room for them, and the back end may be one that fails on purpose.
    Shard* m_Shards;
    int m_ShardCount;
    mutable RecursiveMutex m_Mutex;  // the large blocks
    bool m_UseLocking;
    size_t m_PoolSize;
    LargeBlock* m_LargeBlocks = nullptr;
    mutable std::atomic<size_t> m_Peak{0};
};

template<class LLAllocator>
DynamicHeapAllocator<LLAllocator>::DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, const char* name)
    : BaseAllocator(name), m_SplitLimit(splitLimit), m_UseLocking(useLocking), m_PoolSize(poolSize)
{
    // Without locking there is one thread: one shard.
    m_ShardCount = useLocking ? int(kShardCount) : 1;
    void* memory = nullptr;
    if (posix_memalign(&memory, alignof(Shard), sizeof(Shard) * size_t(m_ShardCount)) != 0)
        abort();
    m_Shards = static_cast<Shard*>(memory);
    for (int i = 0; i < m_ShardCount; ++i)
        new (&m_Shards[i]) Shard();
}

template<class LLAllocator>
DynamicHeapAllocator<LLAllocator>::~DynamicHeapAllocator()
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    for (int i = 0; i < ShardCount(); ++i)
    {
        FastMutex::AutoLock shardLock(m_Shards[i].mutex);
        DestroyPools(m_Shards[i].smallPools);
        DestroyPools(m_Shards[i].largePools);
    }
    for (int i = 0; i < ShardCount(); ++i)
        m_Shards[i].~Shard();
    free(m_Shards);
}

template<class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::Sum(std::atomic<size_t> Shard::*counter) const
{
    size_t total = 0;
    for (int i = 0; i < ShardCount(); ++i)
        total += (m_Shards[i].*counter).load(std::memory_order_relaxed);
    return total;
}

template<class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::PeakBytes() const
{
    return RaiseSummedPeak(m_Peak, BytesRequested());
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::NoteRequested(Shard& shard)
{
    // The total's peak is taken when a part reaches a new high of its own: the total cannot
    // reach one without some part doing so.
    const size_t requested = shard.requested.load(std::memory_order_relaxed);
    if (requested > shard.highMark)
    {
        shard.highMark = requested;
        PeakBytes();
    }
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::DestroyPools(PoolRecord*& list)
{
    while (list)
    {
        PoolRecord* pool = list;
        Unlink(list, pool);
        tlsf_destroy(pool->heap);
        LLAllocator::Free(pool->memory);
        LLAllocator::Free(pool);
    }
}

template<class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::RoundedRequestSize(size_t size, size_t alignment)
{
    if (size > SIZE_MAX - (alignment - 1))
        return 0;
    size_t r = (size + alignment - 1) & ~(alignment - 1);
    if (r > 32)
    {
        const size_t step = size_t(1) << ((63 - __builtin_clzll(r)) - 5);
        if (r > SIZE_MAX - (step - 1))
            return 0;
        r = (r + step - 1) & ~(step - 1);
    }
    return r;
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::MoveToFront(PoolRecord*& list, PoolRecord* pool)
{
    if (list == pool)
        return;
    Unlink(list, pool);
    LinkAtFront(list, pool);
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::LinkAtFront(PoolRecord*& list, PoolRecord* pool)
{
    if (list == nullptr)
    {
        pool->prev = pool->next = pool;
    }
    else
    {
        pool->next = list;
        pool->prev = list->prev;
        list->prev->next = pool;
        list->prev = pool;
    }
    list = pool;
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::Unlink(PoolRecord*& list, PoolRecord* pool)
{
    if (pool->next == pool)
    {
        list = nullptr;
    }
    else
    {
        pool->prev->next = pool->next;
        pool->next->prev = pool->prev;
        if (list == pool)
            list = pool->next;
    }
    pool->prev = pool->next = pool;
}

template<class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::PoolRecord* DynamicHeapAllocator<LLAllocator>::CreatePool(Shard& shard, PoolRecord*& list, size_t size)
{
    size_t request = m_PoolSize;
    void* memory = nullptr;
    while (true)
    {
        memory = LLAllocator::Malloc(request);
        if (memory != nullptr)
            break;
        request /= 2;
        if (request <= 2 * size)
            return nullptr;
    }
    PoolRecord* pool = (PoolRecord*)LLAllocator::Malloc(sizeof(PoolRecord));
    tlsf_t heap = pool ? tlsf_create(memory, request) : nullptr;
    if (heap == nullptr)
    {
        LLAllocator::Free(pool);
        LLAllocator::Free(memory);
        return nullptr;
    }
    pool->heap = heap;
    pool->memory = memory;
    pool->size = uint32_t(request);
    pool->liveBlocks = 0;
    pool->prev = pool->next = pool;
    Add(shard.reserved, request);
    // The new pool is in no list yet: link it in front (unlinking it first would read its
    // self-links as "the only member" and drop the whole list).
    LinkAtFront(list, pool);
    return pool;
}

template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::AllocFromPools(Shard& shard, PoolRecord*& list, size_t size, size_t rounded, size_t alignment, PoolRecord** pool)
{
    if (size < m_PoolSize && list != nullptr)
    {
        if (void* p = tlsf_memalign(list->heap, alignment, rounded))
        {
            *pool = list;
            return p;
        }
    }
    if (size >= m_PoolSize / 4)
        return nullptr;
    if (list != nullptr)
    {
        // Least recently used first; the head (most recent) is tried last.
        PoolRecord* candidate = list->prev;
        while (true)
        {
            if (void* p = tlsf_memalign(candidate->heap, alignment, rounded))
            {
                MoveToFront(list, candidate);
                *pool = candidate;
                return p;
            }
            if (candidate == list)
                break;
            candidate = candidate->prev;
        }
    }
    if (2 * size >= m_PoolSize)
        return nullptr;
    PoolRecord* created = CreatePool(shard, list, size);
    if (created == nullptr)
        return nullptr;
    void* p = tlsf_memalign(created->heap, alignment, rounded);
    if (p)
        *pool = created;
    return p;
}

template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::AllocLargeBlock(size_t size, size_t alignment)
{
    if (HeadedBlock::SystemSizeOverflows(size, alignment))
        return nullptr;
    const size_t systemSize = HeadedBlock::SystemSize(size, alignment);
    void* system = nullptr;
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        system = LLAllocator::Malloc(systemSize);
        if (system != nullptr)
            break;
        if (attempt < 4)
        {
            ConsolePrintf("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large allocation %llu.\n",
                          attempt + 1, (unsigned long long)size);
            SleepForSeconds((attempt + 1) * 0.05);
        }
    }
    if (system == nullptr)
    {
        ConsolePrintf("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n", (unsigned long long)size);
        return nullptr;
    }
    LargeBlock* record = (LargeBlock*)LLAllocator::Malloc(sizeof(LargeBlock));
    if (record == nullptr)
    {
        LLAllocator::Free(system);
        return nullptr;
    }
    void* user = HeadedBlock::Format(system, size, alignment);
    record->systemBlock = system;
    record->user = user;
    record->systemSize = systemSize;
    record->size = size;
    ScopedLock<RecursiveMutex> lock(m_Mutex, m_UseLocking);
    m_BytesReserved += size;
    m_BookkeepingBytes += systemSize - size;
    m_BytesRequested += size;
    m_LiveBlockCount++;
    CountAllocation();
    record->next = m_LargeBlocks;
    m_LargeBlocks = record;
    return user;
}

template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::Alloc(size_t size, size_t alignment)
{
    if (alignment < 8)
        alignment = 8;
    const size_t rounded = RoundedRequestSize(size, alignment);
    if (rounded == 0)
    {
        ReportLogMessage("Size overflow in allocator.", 0, "", 95, 0x11);
        return nullptr;
    }
    {
        Shard& shard = CurrentShard();
        ScopedLock<FastMutex> lock(shard.mutex, m_UseLocking);
        PoolRecord*& list = rounded < m_SplitLimit ? shard.smallPools : shard.largePools;
        PoolRecord* pool = nullptr;
        if (void* p = AllocFromPools(shard, list, size, rounded, alignment, &pool))
        {
            pool->liveBlocks++;
            Add(shard.requested, tlsf_block_size(p));
            Add(shard.live, 1);
            CountAllocation();
            NoteRequested(shard);
            return p;
        }
    }
    void* p = AllocLargeBlock(size, alignment);
    if (p != nullptr)
        PeakBytes();
    return p;
}

template<class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::PoolRecord* DynamicHeapAllocator<LLAllocator>::FindPool(const Shard& shard, const void* pointer) const
{
    const char* p = (const char*)pointer;
    for (PoolRecord* list : {shard.smallPools, shard.largePools})
    {
        if (list == nullptr)
            continue;
        PoolRecord* pool = list;
        do
        {
            if (p >= (const char*)pool->memory && p < (const char*)pool->memory + pool->size)
                return pool;
            pool = pool->next;
        } while (pool != list);
    }
    return nullptr;
}

template<class LLAllocator>
template<class Use>
bool DynamicHeapAllocator<LLAllocator>::WithPoolOf(const void* pointer, Use use) const
{
    Shard& own = CurrentShard();
    for (int i = -1; i < ShardCount(); ++i)
    {
        Shard& shard = i < 0 ? own : m_Shards[i];
        if (i >= 0 && &shard == &own)
            continue;
        ScopedLock<FastMutex> lock(shard.mutex, m_UseLocking);
        if (PoolRecord* pool = FindPool(shard, pointer))
            return use(shard, pool);
    }
    return false;
}

template<class LLAllocator>
template<class Visit>
void DynamicHeapAllocator<LLAllocator>::ForEachPool(const Shard& shard, Visit visit)
{
    FastMutex::AutoLock lock(shard.mutex);
    for (PoolRecord* list : {shard.smallPools, shard.largePools})
    {
        if (list == nullptr)
            continue;
        PoolRecord* pool = list;
        do
        {
            PoolRecord* next = pool->next;
            visit(pool);
            pool = next;
        } while (pool != list);
    }
}

template<class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::PoolRecord*& DynamicHeapAllocator<LLAllocator>::ListOf(Shard& shard, const PoolRecord* pool)
{
    if (shard.smallPools != nullptr)
    {
        const PoolRecord* q = shard.smallPools;
        do
        {
            if (q == pool)
                return shard.smallPools;
            q = q->next;
        } while (q != shard.smallPools);
    }
    return shard.largePools;
}

template<class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::LargeBlock* DynamicHeapAllocator<LLAllocator>::FindLargeBlock(const void* pointer) const
{
    for (LargeBlock* b = m_LargeBlocks; b != nullptr; b = b->next)
        if (b->user == pointer)
            return b;
    return nullptr;
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::FreeInShard(Shard& shard, PoolRecord* pool, void* block)
{
    // Under the shard's lock; the pool was found in this shard under it and cannot have moved.
    Subtract(shard.requested, tlsf_block_size(block));
    Subtract(shard.live, 1);
    pool->liveBlocks--;
    tlsf_free(pool->heap, block);
    if (pool->liveBlocks == 0)
    {
        Unlink(ListOf(shard, pool), pool);
        tlsf_destroy(pool->heap);
        Subtract(shard.reserved, pool->size);
        LLAllocator::Free(pool->memory);
        LLAllocator::Free(pool);
    }
    return true;
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::FreeIfOwned(void* block)
{
    if (block == nullptr)
        return true;
    if (WithPoolOf(block, [this, block](Shard& shard, PoolRecord* pool) { return FreeInShard(shard, pool, block); }))
        return true;
    ScopedLock<RecursiveMutex> listLock(m_Mutex, m_UseLocking);
    LargeBlock** link = &m_LargeBlocks;
    while (*link != nullptr && (*link)->user != block)
        link = &(*link)->next;
    LargeBlock* record = *link;
    if (record == nullptr)
        return false;
    *link = record->next;
    m_BytesReserved -= record->size;
    m_BookkeepingBytes -= record->systemSize - record->size;
    m_BytesRequested -= record->size;
    m_LiveBlockCount--;
    LLAllocator::Free(record->systemBlock);
    LLAllocator::Free(record);
    return true;
}

template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::Realloc(void* block, size_t size, size_t alignment)
{
    if (block == nullptr)
        return Alloc(size, alignment);
    if (size == 0)
    {
        Free(block);
        return nullptr;
    }
    if (alignment < 8)
        alignment = 8;
    size_t oldSize = 0;
    void* inPlace = nullptr;
    const bool pooled = WithPoolOf(block, [&](Shard& shard, PoolRecord* pool) {
        oldSize = tlsf_block_size(block);
        const size_t rounded = (size + alignment - 1) & ~(alignment - 1);
        if (rounded >= size)
        {
            inPlace = tlsf_realloc(pool->heap, block, alignment, rounded);
            if (inPlace != nullptr)
            {
                Add(shard.requested, tlsf_block_size(inPlace));
                Subtract(shard.requested, oldSize);
                NoteRequested(shard);
            }
        }
        return true;
    });
    if (inPlace != nullptr)
        return inPlace;
    if (!pooled)
    {
        ScopedLock<RecursiveMutex> lock(m_Mutex, m_UseLocking);
        LargeBlock* large = FindLargeBlock(block);
        if (large == nullptr)
            return nullptr;
        oldSize = large->size;
    }
    void* moved = Alloc(size, alignment);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, block, oldSize < size ? oldSize : size);
    FreeIfOwned(block);
    return moved;
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::Owns(const void* pointer) const
{
    if (pointer == nullptr)
        return false;
    if (WithPoolOf(pointer, [](Shard&, PoolRecord*) { return true; }))
        return true;
    RecursiveMutex::AutoLock lock(m_Mutex);
    return FindLargeBlock(pointer) != nullptr;
}

template<class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::BlockSize(const void* block) const
{
    if (WithPoolOf(block, [](Shard&, PoolRecord*) { return true; }))
        return tlsf_block_size(block);
    return HeadedBlock::RequestedSize(block);
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::VerifyHeap()
{
    for (int i = 0; i < ShardCount(); ++i)
        ForEachPool(m_Shards[i], [](PoolRecord* pool) {
            tlsf_check(pool->heap);
            tlsf_walk_pool(pool->heap, [](void*, size_t, int, void*) {}, nullptr);
        });
    return true;
}

template<class LLAllocator>
int DynamicHeapAllocator<LLAllocator>::PoolCount() const
{
    int n = 0;
    for (int i = 0; i < ShardCount(); ++i)
        ForEachPool(m_Shards[i], [&n](PoolRecord*) { ++n; });
    return n;
}

template<class LLAllocator>
int DynamicHeapAllocator<LLAllocator>::LargeBlockCount() const
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    int n = 0;
    for (LargeBlock* b = m_LargeBlocks; b != nullptr; b = b->next)
        ++n;
    return n;
}

class LowLevelAllocator;
extern template class DynamicHeapAllocator<LowLevelAllocator>;
