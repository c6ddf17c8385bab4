// DynamicHeapAllocator: pools of `poolSize` bytes managed by TLSF heaps, kept in most-recently-
// used order, plus large blocks taken from the system heap one by one. The memory manager's
// fallback heap is one of these.
#pragma once
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Memory/HeadedBlock.h"
#include "Runtime/Foundation/Memory/TlsfHeap.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include <cstring>
#include <initializer_list>

template<class LLAllocator>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    // splitLimit: requests whose rounded size is below it use the small-pool list.
    DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, const char* name);
    ~DynamicHeapAllocator() override;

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

    class ScopedLock
    {
    public:
        ScopedLock(RecursiveMutex& mutex, bool enabled) : m_Mutex(enabled ? &mutex : nullptr)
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
        RecursiveMutex* m_Mutex;
    };

    PoolRecord* FindPool(const void* pointer) const;
    PoolRecord*& ListOf(const PoolRecord* pool);
    LargeBlock* FindLargeBlock(const void* pointer) const;
    void* AllocFromPools(PoolRecord*& list, size_t size, size_t rounded, size_t alignment, PoolRecord** pool);
    PoolRecord* CreatePool(PoolRecord*& list, size_t size);
    void* AllocLargeBlock(size_t size, size_t alignment);
    void MoveToFront(PoolRecord*& list, PoolRecord* pool);
    void LinkAtFront(PoolRecord*& list, PoolRecord* pool);
    void Unlink(PoolRecord*& list, PoolRecord* pool);
    void DestroyPools(PoolRecord*& list);

    size_t m_SplitLimit;
    PoolRecord* m_SmallPools = nullptr;
    PoolRecord* m_LargePools = nullptr;
    mutable RecursiveMutex m_Mutex;
    bool m_UseLocking;
    size_t m_PoolSize;
    LargeBlock* m_LargeBlocks = nullptr;
};

template<class LLAllocator>
DynamicHeapAllocator<LLAllocator>::DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, const char* name)
    : BaseAllocator(name), m_SplitLimit(splitLimit), m_UseLocking(useLocking), m_PoolSize(poolSize)
{
}

template<class LLAllocator>
DynamicHeapAllocator<LLAllocator>::~DynamicHeapAllocator()
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    DestroyPools(m_SmallPools);
    DestroyPools(m_LargePools);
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
typename DynamicHeapAllocator<LLAllocator>::PoolRecord* DynamicHeapAllocator<LLAllocator>::CreatePool(PoolRecord*& list, size_t size)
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
    m_BytesReserved += request;
    RecursiveMutex::AutoLock lock(m_Mutex);
    // The new pool is in no list yet: link it in front (unlinking it first would read its
    // self-links as "the only member" and drop the whole list).
    LinkAtFront(list, pool);
    return pool;
}

template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::AllocFromPools(PoolRecord*& list, size_t size, size_t rounded, size_t alignment, PoolRecord** pool)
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
                RecursiveMutex::AutoLock lock(m_Mutex);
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
    PoolRecord* created = CreatePool(list, size);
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
    m_BytesReserved += size;
    m_BookkeepingBytes += systemSize - size;
    m_BytesRequested += size;
    RecursiveMutex::AutoLock lock(m_Mutex);
    record->next = m_LargeBlocks;
    m_LargeBlocks = record;
    return user;
}

template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::Alloc(size_t size, size_t alignment)
{
    if (alignment < 8)
        alignment = 8;
    ScopedLock lock(m_Mutex, m_UseLocking);
    const size_t rounded = RoundedRequestSize(size, alignment);
    if (rounded == 0)
    {
        lock.Release();
        ReportLogMessage("Size overflow in allocator.", 0, "", 95, 0x11);
        return nullptr;
    }
    PoolRecord*& list = rounded < m_SplitLimit ? m_SmallPools : m_LargePools;
    PoolRecord* pool = nullptr;
    void* p = AllocFromPools(list, size, rounded, alignment, &pool);
    if (p != nullptr)
    {
        pool->liveBlocks++;
        m_BytesRequested += tlsf_block_size(p);
    }
    else
    {
        p = AllocLargeBlock(size, alignment);
        if (p == nullptr)
            return nullptr;
    }
    m_LiveBlockCount++;
    m_AllocationCount++;
    UpdatePeak();
    return p;
}

template<class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::PoolRecord* DynamicHeapAllocator<LLAllocator>::FindPool(const void* pointer) const
{
    const char* p = (const char*)pointer;
    for (PoolRecord* list : {m_SmallPools, m_LargePools})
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
typename DynamicHeapAllocator<LLAllocator>::PoolRecord*& DynamicHeapAllocator<LLAllocator>::ListOf(const PoolRecord* pool)
{
    if (m_SmallPools != nullptr)
    {
        const PoolRecord* q = m_SmallPools;
        do
        {
            if (q == pool)
                return m_SmallPools;
            q = q->next;
        } while (q != m_SmallPools);
    }
    return m_LargePools;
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
bool DynamicHeapAllocator<LLAllocator>::FreeIfOwned(void* block)
{
    if (block == nullptr)
        return true;
    ScopedLock lock(m_Mutex, m_UseLocking);
    if (PoolRecord* pool = FindPool(block))
    {
        m_BytesRequested -= tlsf_block_size(block);
        m_LiveBlockCount--;
        pool->liveBlocks--;
        tlsf_free(pool->heap, block);
        if (pool->liveBlocks == 0)
        {
            RecursiveMutex::AutoLock listLock(m_Mutex);
            Unlink(ListOf(pool), pool);
            tlsf_destroy(pool->heap);
            m_BytesReserved -= pool->size;
            LLAllocator::Free(pool->memory);
            LLAllocator::Free(pool);
        }
        return true;
    }
    RecursiveMutex::AutoLock listLock(m_Mutex);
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
    ScopedLock lock(m_Mutex, m_UseLocking);
    size_t oldSize;
    if (PoolRecord* pool = FindPool(block))
    {
        oldSize = tlsf_block_size(block);
        const size_t rounded = (size + alignment - 1) & ~(alignment - 1);
        if (rounded >= size)
        {
            if (void* p = tlsf_realloc(pool->heap, block, alignment, rounded))
            {
                m_BytesRequested += tlsf_block_size(p);
                m_BytesRequested -= oldSize;
                UpdatePeak();
                return p;
            }
        }
    }
    else if (LargeBlock* large = FindLargeBlock(block))
    {
        oldSize = large->size;
    }
    else
    {
        return nullptr;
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
    RecursiveMutex::AutoLock lock(m_Mutex);
    return FindPool(pointer) != nullptr || FindLargeBlock(pointer) != nullptr;
}

template<class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::BlockSize(const void* block) const
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    if (FindPool(block) != nullptr)
        return tlsf_block_size(block);
    return HeadedBlock::RequestedSize(block);
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::VerifyHeap()
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    for (PoolRecord* list : {m_SmallPools, m_LargePools})
    {
        if (list == nullptr)
            continue;
        PoolRecord* pool = list;
        do
        {
            tlsf_check(pool->heap);
            tlsf_walk_pool(pool->heap, [](void*, size_t, int, void*) {}, nullptr);
            pool = pool->next;
        } while (pool != list);
    }
    return true;
}

template<class LLAllocator>
int DynamicHeapAllocator<LLAllocator>::PoolCount() const
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    int n = 0;
    for (PoolRecord* list : {m_SmallPools, m_LargePools})
    {
        if (list == nullptr)
            continue;
        PoolRecord* pool = list;
        do
        {
            ++n;
            pool = pool->next;
        } while (pool != list);
    }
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
