// DynamicHeapAllocator: pools of `poolSize` bytes managed by TLSF heaps, kept in most-recently-
// used order, plus large blocks taken from the system heap one by one. The memory manager's
// fallback heap is one of these.
//
// The pools are split into shards (parts), one per part slot a thread may hold
// (HeapPartOwnership.h) and one shared, each with its own lock, pool lists and counters. A
// thread holding a slot owns that shard: only it changes the shard's pools and heaps (under the
// lock, so that queries from other threads may read them), and it keeps a cache of the small
// blocks it freed there, which it takes and gives back without any lock. A block freed by
// another thread goes onto the shard's remote list, under the lock, and back into the heap when
// the owner next takes the lock; threads without a slot use the shared shard. Cached and
// remotely freed blocks count as free in every counter, which stay exact sums over the shards.
#pragma once
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Memory/HeadedBlock.h"
#include "Runtime/Foundation/Memory/HeapPartOwnership.h"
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

template<class LLAllocator>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    // splitLimit: requests whose rounded size is below it use the small-pool list.
    DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, const char* name);
    ~DynamicHeapAllocator() override;

    size_t BytesRequested() const override { return FreeOfCaches(&Shard::requested, &Shard::cachedBytes, &Shard::remoteBytes) + LargeCounter(m_BytesRequested); }
    size_t BytesReserved() const override { return Sum(&Shard::reserved) + LargeCounter(m_BytesReserved); }
    size_t BookkeepingBytes() const override { return Sum(&Shard::bookkeeping) + LargeCounter(m_BookkeepingBytes); }
    int32_t LiveBlockCount() const override { return int32_t(FreeOfCaches(&Shard::live, &Shard::cachedBlocks, &Shard::remoteBlocks)) + LargeCounter(m_LiveBlockCount); }
    size_t PeakBytes() const override;
    uint64_t AllocationCount() const override;

    void* Alloc(size_t size, size_t alignment) override;
    void* Realloc(void* block, size_t size, size_t alignment) override;
    void Free(void* block) override { FreeIfOwned(block); }
    bool FreeIfOwned(void* block) override;
    bool Owns(const void* pointer) const override;
    size_t BlockSize(const void* block) const override;
    // Checks every pool's heap and that the blocks it has handed out are the ones its shard
    // counts (cached and remotely freed blocks are handed-out blocks to the heap).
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
        uint32_t liveBlocks;    // handed out by the heap, cached and remotely freed ones included
        uint32_t cachedBlocks;  // of those, in the owner's cache (written by the owner only)
    };
    struct LargeBlock
    {
        LargeBlock* next;
        void* systemBlock;
        void* user;
        size_t systemSize;
        size_t size;
    };
    // A cached block holds its list link, its pool and its heap block size.
    struct CachedBlock
    {
        CachedBlock* next;
        PoolRecord* pool;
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

    // Heap blocks of up to this size are cached, in classes of 16 bytes (class = size / 16);
    // a request takes a block of its class rounded up or of one of the two above.
    enum { kCachedSizeLimit = 527, kCacheClasses = kCachedSizeLimit / 16 + 1, kCachedRequestLimit = 512, kCacheClassDepth = 32, kCacheSearch = 3, kCacheByteLimit = 64 * 1024 };

    // The locked counters are written under the shard's lock; the cache's by the owner only;
    // the sums read both without a lock. The large blocks count in the base counters, under
    // the large-block lock.
    struct alignas(64) Shard
    {
        // Held for a few hundred instructions at most and never taken twice by one thread.
        mutable FastMutex mutex;
        PoolRecord* smallPools = nullptr;
        PoolRecord* largePools = nullptr;
        std::atomic<size_t> requested{0};  // heap block sizes of every handed-out block
        std::atomic<size_t> reserved{0};
        std::atomic<size_t> bookkeeping{0};
        std::atomic<size_t> live{0};
        std::atomic<size_t> remoteBytes{0};  // freed by other threads, not yet back in the heap
        std::atomic<size_t> remoteBlocks{0};
        CachedBlock* remoteFree = nullptr;
        std::atomic<size_t> highMark{0};  // the shard's largest free-of-caches `requested` so far
        std::atomic<unsigned> owner{0};   // the owning thread's token, 0 for none; set under the lock
        // Written by the thread that allocates from the shard: its owner, or any under the lock.
        std::atomic<uint64_t> allocations{0};
        alignas(64) std::atomic<size_t> cachedBytes{0};
        std::atomic<size_t> cachedBlocks{0};
        CachedBlock* cache[kCacheClasses] = {};
        uint16_t cacheDepth[kCacheClasses] = {};
    };
    enum { kShardCount = HeapPartOwnership::kPartSlots + 1, kSharedShard = HeapPartOwnership::kPartSlots };
    static void Add(std::atomic<size_t>& counter, size_t delta) { counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed); }
    static void Subtract(std::atomic<size_t>& counter, size_t delta) { counter.store(counter.load(std::memory_order_relaxed) - delta, std::memory_order_relaxed); }
    size_t Sum(std::atomic<size_t> Shard::*counter) const;
    // The large-block counters are changed under m_Mutex but read without it (the peak asks for
    // the total on the pooled fast path), so both sides go through atomic access.
    template<class T>
    static T LargeCounter(const T& counter) { return std::atomic_ref<T>(const_cast<T&>(counter)).load(std::memory_order_relaxed); }
    template<class T, class D>
    static void ChangeLargeCounter(T& counter, D delta) { std::atomic_ref<T>(counter).fetch_add(T(delta), std::memory_order_relaxed); }
    // The sum of a locked counter less the blocks in caches and remote lists; never below 0
    // (the parts are read one after another while their owners work).
    size_t FreeOfCaches(std::atomic<size_t> Shard::*counter, std::atomic<size_t> Shard::*cached, std::atomic<size_t> Shard::*remote) const;
    int ShardCount() const { return m_ShardCount; }
    // The shard the calling thread's slot picks (the shared one without a slot or locking).
    Shard& CurrentShard() const
    {
        if (m_ShardCount == 1)
            return m_Shards[0];
        const int slot = HeapPartOwnership::Current().slot;
        return m_Shards[slot >= 0 ? slot : int(kSharedShard)];
    }
    // The shard the calling thread allocates from: its own (claimed now when nobody owns it),
    // else the shared one.
    Shard& AllocatingShard();
    // Runs use(shard, pool) under the lock of the shard whose pool holds the block, and answers
    // use's result; false when no pool holds it. The calling thread's shard is looked at first:
    // blocks mostly go back from the thread that took them.
    template<class Use>
    bool WithPoolOf(const void* pointer, Use use) const;
    // Calls visit(pool) for every pool of the shard (under its lock).
    template<class Visit>
    static void ForEachPool(const Shard& shard, Visit visit);
    void NoteRequested(Shard& shard);

    PoolRecord* FindPool(const Shard& shard, const void* pointer) const;
    static PoolRecord*& ListOf(Shard& shard, const PoolRecord* pool);
    LargeBlock* FindLargeBlock(const void* pointer) const;
    void* AllocFromPools(Shard& shard, PoolRecord*& list, size_t size, size_t rounded, size_t alignment, PoolRecord** pool);
    PoolRecord* CreatePool(Shard& shard, PoolRecord*& list, size_t size);
    void* AllocLargeBlock(size_t size, size_t alignment);
    // A free under the shard's lock by a thread that may change its pools (the owner, or any
    // thread when nobody owns the shard).
    bool FreeInShard(Shard& shard, PoolRecord* pool, void* block);
    // A free under the lock of the shard found to hold the block, by any thread.
    bool FreeFound(Shard& shard, PoolRecord* pool, void* block);
    void MoveToFront(PoolRecord*& list, PoolRecord* pool);
    void LinkAtFront(PoolRecord*& list, PoolRecord* pool);
    void Unlink(PoolRecord*& list, PoolRecord* pool);
    void DestroyPools(PoolRecord*& list);
    void DestroyPool(Shard& shard, PoolRecord* pool);

    // The owner's cache and remote list.
    void* TakeCached(Shard& shard, size_t rounded);
    bool FreeByOwner(Shard& shard, void* block);
    bool GiveBackRemote(Shard& shard);  // under the lock, by the owner; true when it gave any
    void ReleaseIdlePools(Shard& shard);  // under the lock, by the owner
    void GiveBackCacheClass(Shard& shard, int sizeClass);  // under the lock, by the owner
    void GiveBackCachedOf(Shard& shard, PoolRecord* pool);  // under the lock, by the owner
    void GiveBackBlock(Shard& shard, PoolRecord* pool, void* block);
    static void ReleasePart(HeapPartOwnership::Registration* registration, int slot);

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
    // The shards that ever held a pool: sums and searches skip the others (a shard's bit is set
    // before its first pool is linked, and never cleared).
    std::atomic<uint32_t> m_ShardsUsed{0};
    struct Registration : HeapPartOwnership::Registration
    {
        DynamicHeapAllocator* heap;
    } m_Registration;
};

template<class LLAllocator>
DynamicHeapAllocator<LLAllocator>::DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, const char* name)
    : BaseAllocator(name), m_SplitLimit(splitLimit), m_UseLocking(useLocking), m_PoolSize(poolSize)
{
    // Without locking there is one thread: one shard, no owner, no cache.
    m_ShardCount = useLocking ? int(kShardCount) : 1;
    void* memory = nullptr;
    if (posix_memalign(&memory, alignof(Shard), sizeof(Shard) * size_t(m_ShardCount)) != 0)
        abort();
    m_Shards = static_cast<Shard*>(memory);
    for (int i = 0; i < m_ShardCount; ++i)
        new (&m_Shards[i]) Shard();
    m_Registration.heap = this;
    m_Registration.releasePart = &DynamicHeapAllocator::ReleasePart;
    if (useLocking)
        HeapPartOwnership::Register(m_Registration);
}

template<class LLAllocator>
DynamicHeapAllocator<LLAllocator>::~DynamicHeapAllocator()
{
    if (m_UseLocking)
        HeapPartOwnership::Unregister(m_Registration);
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
    for (uint32_t used = m_ShardsUsed.load(std::memory_order_acquire); used != 0; used &= used - 1)
        total += (m_Shards[__builtin_ctz(used)].*counter).load(std::memory_order_relaxed);
    return total;
}

template<class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::FreeOfCaches(std::atomic<size_t> Shard::*counter, std::atomic<size_t> Shard::*cached, std::atomic<size_t> Shard::*remote) const
{
    // One pass over the used shards: the peak asks for this whenever a shard reaches a new high.
    size_t total = 0;
    size_t parked = 0;
    for (uint32_t used = m_ShardsUsed.load(std::memory_order_acquire); used != 0; used &= used - 1)
    {
        const Shard& shard = m_Shards[__builtin_ctz(used)];
        total += (shard.*counter).load(std::memory_order_relaxed);
        parked += (shard.*cached).load(std::memory_order_relaxed) + (shard.*remote).load(std::memory_order_relaxed);
    }
    return total > parked ? total - parked : 0;
}

template<class LLAllocator>
uint64_t DynamicHeapAllocator<LLAllocator>::AllocationCount() const
{
    uint64_t total = std::atomic_ref<uint64_t>(const_cast<uint64_t&>(m_AllocationCount)).load(std::memory_order_relaxed);
    for (int i = 0; i < ShardCount(); ++i)
        total += m_Shards[i].allocations.load(std::memory_order_relaxed);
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
    const size_t parked = shard.cachedBytes.load(std::memory_order_relaxed) + shard.remoteBytes.load(std::memory_order_relaxed);
    const size_t inUse = requested > parked ? requested - parked : 0;
    if (inUse > shard.highMark.load(std::memory_order_relaxed))
    {
        shard.highMark.store(inUse, std::memory_order_relaxed);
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
    pool->cachedBlocks = 0;
    pool->prev = pool->next = pool;
    Add(shard.reserved, request);
    m_ShardsUsed.fetch_or(uint32_t(1) << (&shard - m_Shards), std::memory_order_release);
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
    ChangeLargeCounter(m_BytesReserved, size);
    ChangeLargeCounter(m_BookkeepingBytes, systemSize - size);
    ChangeLargeCounter(m_BytesRequested, size);
    ChangeLargeCounter(m_LiveBlockCount, 1);
    std::atomic_ref<uint64_t>(m_AllocationCount).fetch_add(1, std::memory_order_relaxed);
    record->next = m_LargeBlocks;
    m_LargeBlocks = record;
    return user;
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::DestroyPool(Shard& shard, PoolRecord* pool)
{
    Unlink(ListOf(shard, pool), pool);
    tlsf_destroy(pool->heap);
    Subtract(shard.reserved, pool->size);
    LLAllocator::Free(pool->memory);
    LLAllocator::Free(pool);
}

template<class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::Shard& DynamicHeapAllocator<LLAllocator>::AllocatingShard()
{
    if (m_ShardCount == 1)
        return m_Shards[0];
    const HeapPartOwnership::ThreadState& state = HeapPartOwnership::Current();
    if (state.slot < 0)
        return m_Shards[kSharedShard];
    Shard& own = m_Shards[state.slot];
    const unsigned owner = own.owner.load(std::memory_order_relaxed);
    if (owner == state.token)
        return own;
    if (owner == 0 && HeapPartOwnership::HasRoomForAnotherPart())
    {
        FastMutex::AutoLock lock(own.mutex);
        if (own.owner.load(std::memory_order_relaxed) == 0)
        {
            own.owner.store(state.token, std::memory_order_relaxed);
            HeapPartOwnership::RecordOwnedPart(m_Registration);
            return own;
        }
    }
    return m_Shards[kSharedShard];
}

template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::TakeCached(Shard& shard, size_t rounded)
{
    const int first = int((rounded + 15) / 16);
    const int last = first + int(kCacheSearch) - 1 < int(kCacheClasses) - 1 ? first + int(kCacheSearch) - 1 : int(kCacheClasses) - 1;
    for (int sizeClass = first; sizeClass <= last; ++sizeClass)
    {
        CachedBlock* block = shard.cache[sizeClass];
        if (block == nullptr)
            continue;
        shard.cache[sizeClass] = block->next;
        shard.cacheDepth[sizeClass]--;
        block->pool->cachedBlocks--;
        Subtract(shard.cachedBytes, block->size);
        Subtract(shard.cachedBlocks, 1);
        shard.allocations.store(shard.allocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        NoteRequested(shard);
        return block;
    }
    return nullptr;
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::GiveBackBlock(Shard& shard, PoolRecord* pool, void* block)
{
    Subtract(shard.requested, tlsf_block_size(block));
    Subtract(shard.live, 1);
    pool->liveBlocks--;
    tlsf_free(pool->heap, block);
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::GiveBackCacheClass(Shard& shard, int sizeClass)
{
    CachedBlock* block = shard.cache[sizeClass];
    shard.cache[sizeClass] = nullptr;
    shard.cacheDepth[sizeClass] = 0;
    while (block != nullptr)
    {
        CachedBlock* next = block->next;
        block->pool->cachedBlocks--;
        Subtract(shard.cachedBytes, block->size);
        Subtract(shard.cachedBlocks, 1);
        GiveBackBlock(shard, block->pool, block);
        block = next;
    }
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::GiveBackCachedOf(Shard& shard, PoolRecord* pool)
{
    for (int sizeClass = 0; sizeClass < int(kCacheClasses) && pool->cachedBlocks != 0; ++sizeClass)
    {
        CachedBlock** link = &shard.cache[sizeClass];
        while (*link != nullptr)
        {
            CachedBlock* block = *link;
            if (block->pool != pool)
            {
                link = &block->next;
                continue;
            }
            *link = block->next;
            shard.cacheDepth[sizeClass]--;
            pool->cachedBlocks--;
            Subtract(shard.cachedBytes, block->size);
            Subtract(shard.cachedBlocks, 1);
            GiveBackBlock(shard, pool, block);
        }
    }
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::GiveBackRemote(Shard& shard)
{
    CachedBlock* block = shard.remoteFree;
    if (block == nullptr)
        return false;
    shard.remoteFree = nullptr;
    while (block != nullptr)
    {
        CachedBlock* next = block->next;
        Subtract(shard.remoteBytes, block->size);
        Subtract(shard.remoteBlocks, 1);
        GiveBackBlock(shard, block->pool, block);
        block = next;
    }
    return true;
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::ReleaseIdlePools(Shard& shard)
{
    // A pool whose every handed-out block is in the cache goes back to the system, as a pool
    // does with its last block.
    for (PoolRecord** list : {&shard.smallPools, &shard.largePools})
    {
        bool again = true;
        while (again && *list != nullptr)
        {
            again = false;
            PoolRecord* pool = *list;
            do
            {
                if (pool->liveBlocks == pool->cachedBlocks)
                {
                    GiveBackCachedOf(shard, pool);
                    DestroyPool(shard, pool);
                    again = true;
                    break;
                }
                pool = pool->next;
            } while (pool != *list);
        }
    }
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::FreeByOwner(Shard& shard, void* block)
{
    // Only the owner changes the shard's pools, so it reads them without the lock.
    PoolRecord* pool = FindPool(shard, block);
    if (pool == nullptr)
        return false;
    const size_t size = tlsf_block_size(block);
    // The last block of a pool that is not cached goes back with the pool itself.
    if (size <= kCachedSizeLimit && ((uintptr_t)block & 15) == 0 && pool->liveBlocks - pool->cachedBlocks > 1)
    {
        const int sizeClass = int(size / 16);
        if (shard.cacheDepth[sizeClass] >= kCacheClassDepth || shard.cachedBytes.load(std::memory_order_relaxed) + size > kCacheByteLimit)
        {
            FastMutex::AutoLock lock(shard.mutex);
            GiveBackRemote(shard);
            if (shard.cacheDepth[sizeClass] >= kCacheClassDepth)
                GiveBackCacheClass(shard, sizeClass);
            else
                for (int c = 0; c < int(kCacheClasses); ++c)
                    GiveBackCacheClass(shard, c);
            // The block's own pool keeps it live, so the pool is not among these.
            ReleaseIdlePools(shard);
        }
        CachedBlock* cached = static_cast<CachedBlock*>(block);
        cached->next = shard.cache[sizeClass];
        cached->pool = pool;
        cached->size = size;
        shard.cache[sizeClass] = cached;
        shard.cacheDepth[sizeClass]++;
        pool->cachedBlocks++;
        Add(shard.cachedBytes, size);
        Add(shard.cachedBlocks, 1);
        return true;
    }
    FastMutex::AutoLock lock(shard.mutex);
    const bool gaveRemote = GiveBackRemote(shard);
    FreeInShard(shard, pool, block);
    if (gaveRemote)
        ReleaseIdlePools(shard);
    return true;
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::ReleasePart(HeapPartOwnership::Registration* registration, int slot)
{
    DynamicHeapAllocator* heap = static_cast<Registration*>(registration)->heap;
    if (slot < 0 || slot >= int(HeapPartOwnership::kPartSlots))
        return;
    Shard& shard = heap->m_Shards[slot];
    FastMutex::AutoLock lock(shard.mutex);
    if (shard.owner.load(std::memory_order_relaxed) != HeapPartOwnership::Current().token)
        return;
    heap->GiveBackRemote(shard);
    for (int c = 0; c < int(kCacheClasses); ++c)
        heap->GiveBackCacheClass(shard, c);
    heap->ReleaseIdlePools(shard);
    shard.owner.store(0, std::memory_order_relaxed);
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
        Shard& shard = AllocatingShard();
        const bool owned = m_ShardCount > 1 && &shard != &m_Shards[kSharedShard];
        if (owned && alignment <= 16 && rounded <= kCachedRequestLimit)
            if (void* p = TakeCached(shard, rounded))
                return p;
        ScopedLock<FastMutex> lock(shard.mutex, m_UseLocking);
        const bool gaveRemote = owned && shard.remoteFree != nullptr && GiveBackRemote(shard);
        PoolRecord*& list = rounded < m_SplitLimit ? shard.smallPools : shard.largePools;
        PoolRecord* pool = nullptr;
        void* p = AllocFromPools(shard, list, size, rounded, alignment, &pool);
        if (p != nullptr)
        {
            pool->liveBlocks++;
            Add(shard.requested, tlsf_block_size(p));
            Add(shard.live, 1);
            shard.allocations.store(shard.allocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        }
        if (gaveRemote)
            ReleaseIdlePools(shard);
        if (p != nullptr)
        {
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
    const uint32_t used = m_ShardsUsed.load(std::memory_order_acquire);
    for (int i = -1; i < ShardCount(); ++i)
    {
        Shard& shard = i < 0 ? own : m_Shards[i];
        if ((i >= 0 && &shard == &own) || (used & (uint32_t(1) << (&shard - m_Shards))) == 0)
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
    GiveBackBlock(shard, pool, block);
    if (pool->liveBlocks == pool->cachedBlocks)
    {
        GiveBackCachedOf(shard, pool);
        DestroyPool(shard, pool);
    }
    return true;
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::FreeFound(Shard& shard, PoolRecord* pool, void* block)
{
    // Under the shard's lock. Another thread's shard is changed by its owner only: the block
    // waits on the shard's remote list, still handed out to the heap but counted free.
    const unsigned owner = shard.owner.load(std::memory_order_relaxed);
    if (owner != 0 && owner != HeapPartOwnership::Current().token)
    {
        CachedBlock* remote = static_cast<CachedBlock*>(block);
        remote->pool = pool;
        remote->size = tlsf_block_size(block);
        remote->next = shard.remoteFree;
        shard.remoteFree = remote;
        Add(shard.remoteBytes, remote->size);
        Add(shard.remoteBlocks, 1);
        return true;
    }
    return FreeInShard(shard, pool, block);
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::FreeIfOwned(void* block)
{
    if (block == nullptr)
        return true;
    if (m_ShardCount > 1)
    {
        const HeapPartOwnership::ThreadState& state = HeapPartOwnership::Current();
        if (state.slot >= 0)
        {
            Shard& own = m_Shards[state.slot];
            if (own.owner.load(std::memory_order_relaxed) == state.token && FreeByOwner(own, block))
                return true;
        }
    }
    if (WithPoolOf(block, [this, block](Shard& shard, PoolRecord* pool) { return FreeFound(shard, pool, block); }))
        return true;
    ScopedLock<RecursiveMutex> listLock(m_Mutex, m_UseLocking);
    LargeBlock** link = &m_LargeBlocks;
    while (*link != nullptr && (*link)->user != block)
        link = &(*link)->next;
    LargeBlock* record = *link;
    if (record == nullptr)
        return false;
    *link = record->next;
    ChangeLargeCounter(m_BytesReserved, 0 - record->size);
    ChangeLargeCounter(m_BookkeepingBytes, 0 - (record->systemSize - record->size));
    ChangeLargeCounter(m_BytesRequested, 0 - record->size);
    ChangeLargeCounter(m_LiveBlockCount, -1);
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
        // Another thread's shard is changed by its owner only: the block moves.
        const unsigned owner = shard.owner.load(std::memory_order_relaxed);
        if (owner != 0 && owner != HeapPartOwnership::Current().token)
            return true;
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
    if (m_ShardCount > 1)
    {
        // The owner is the only thread that changes its shard's pools.
        const HeapPartOwnership::ThreadState& state = HeapPartOwnership::Current();
        if (state.slot >= 0 && m_Shards[state.slot].owner.load(std::memory_order_relaxed) == state.token && FindPool(m_Shards[state.slot], pointer) != nullptr)
            return true;
    }
    if (WithPoolOf(pointer, [](Shard&, PoolRecord*) { return true; }))
        return true;
    RecursiveMutex::AutoLock lock(m_Mutex);
    return FindLargeBlock(pointer) != nullptr;
}

template<class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::BlockSize(const void* block) const
{
    size_t size = 0;
    if (WithPoolOf(block, [&size, block](Shard&, PoolRecord*) {
            size = tlsf_block_size(block);
            return true;
        }))
        return size;
    return HeadedBlock::RequestedSize(block);
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::VerifyHeap()
{
    bool sound = true;
    for (int i = 0; i < ShardCount(); ++i)
    {
        const Shard& shard = m_Shards[i];
        size_t handedOut = 0;
        ForEachPool(shard, [&sound, &handedOut](PoolRecord* pool) {
            if (tlsf_check(pool->heap) != 0)
                sound = false;
            uint32_t used = 0;
            tlsf_walk_pool(pool->heap, [](void*, size_t, int inUse, void* user) { *static_cast<uint32_t*>(user) += inUse ? 1 : 0; }, &used);
            if (used != pool->liveBlocks)
                sound = false;
            handedOut += pool->liveBlocks;
        });
        FastMutex::AutoLock lock(shard.mutex);
        if (handedOut != shard.live.load(std::memory_order_relaxed))
            sound = false;
    }
    return sound;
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
