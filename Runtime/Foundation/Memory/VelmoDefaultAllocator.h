// VelmoDefaultAllocator: headed system-heap blocks with an exact ownership map, so the memory
// manager can ask "is this block mine?" in a few indexed loads.
#pragma once
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Memory/GranuleOwnershipMap.h"
#include "Runtime/Foundation/Memory/HeadedBlock.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include <cstdio>
#include <cstring>

template<class LLAllocator>
class VelmoDefaultAllocator : public BaseAllocator
{
public:
    // Bookkeeping per block: the header plus the worst-case padding of the system request.
    enum { kBlockOverhead = 23 };

    explicit VelmoDefaultAllocator(const char* name);

    void* Alloc(size_t size, size_t alignment) override;
    void* Realloc(void* block, size_t size, size_t alignment) override;
    // A block the map does not hold is left alone (and reported): freeing a foreign or interior
    // pointer through the system heap would corrupt it.
    void Free(void* block) override;
    bool FreeIfOwned(void* block) override;
    bool Owns(const void* pointer) const override;
    size_t BlockSize(const void* block) const override;

    int ClaimedRegionCount() const;

private:
    bool RemoveLocked(void* block, size_t* size);
    void ReportPendingRegions();

    mutable RecursiveMutex m_Mutex;
    GranuleOwnershipMap m_Map;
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
}

template<class LLAllocator>
void VelmoDefaultAllocator<LLAllocator>::ReportPendingRegions()
{
    int pending;
    {
        RecursiveMutex::AutoLock lock(m_Mutex);
        pending = m_Map.TakePendingRegionReports();
    }
    for (int i = 0; i < pending; ++i)
        ReportLogMessage("Using memoryadresses from more that 16GB of memory", 0, "", 120, 1);
}

template<class LLAllocator>
void* VelmoDefaultAllocator<LLAllocator>::Alloc(size_t size, size_t alignment)
{
    alignment = VelmoDefaultAllocatorDetail::BlockAlignment(alignment);
    if (HeadedBlock::SystemSizeOverflows(size, alignment))
        return nullptr;
    void* system = LLAllocator::Malloc(HeadedBlock::SystemSize(size, alignment));
    if (system == nullptr)
        return nullptr;
    void* user = HeadedBlock::Format(system, size, alignment);
    bool recorded;
    bool regionsPending;
    {
        RecursiveMutex::AutoLock lock(m_Mutex);
        const size_t before = m_Map.BookkeepingBytes();
        recorded = m_Map.Insert(user);
        if (recorded)
        {
            RegisterAllocation(size, kBlockOverhead);
            m_BookkeepingBytes += m_Map.BookkeepingBytes() - before;
        }
        regionsPending = m_Map.HasPendingRegionReports();
    }
    if (regionsPending)
        ReportPendingRegions();
    if (!recorded)
    {
        // A block we cannot recognise later must not be handed out.
        LLAllocator::Free(system);
        return nullptr;
    }
    return user;
}

template<class LLAllocator>
bool VelmoDefaultAllocator<LLAllocator>::RemoveLocked(void* block, size_t* size)
{
    const size_t before = m_Map.BookkeepingBytes();
    if (!m_Map.Remove(block))
        return false;
    *size = HeadedBlock::RequestedSize(block);
    m_BookkeepingBytes -= before - m_Map.BookkeepingBytes();
    return true;
}

template<class LLAllocator>
bool VelmoDefaultAllocator<LLAllocator>::FreeIfOwned(void* block)
{
    if (block == nullptr)
        return true;
    size_t size;
    {
        RecursiveMutex::AutoLock lock(m_Mutex);
        if (!RemoveLocked(block, &size))
            return false;
        RegisterDeallocation(size, kBlockOverhead);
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

    size_t oldSize;
    bool regionsPending = false;
    {
        // Taken out of the map before the system call: once realloc runs, the old address may be
        // handed to another thread and recorded again.
        RecursiveMutex::AutoLock lock(m_Mutex);
        if (!RemoveLocked(block, &oldSize))
            return nullptr;
    }
    const size_t oldPadding = HeadedBlock::Padding(block);
    void* system = LLAllocator::Realloc(HeadedBlock::SystemBlock(block), HeadedBlock::SystemSize(size, alignment));
    if (system == nullptr)
    {
        RecursiveMutex::AutoLock lock(m_Mutex);
        const size_t before = m_Map.BookkeepingBytes();
        if (m_Map.Insert(block))
            m_BookkeepingBytes += m_Map.BookkeepingBytes() - before;
        return nullptr;
    }
    const size_t newPadding = HeadedBlock::PaddingFor(system, alignment);
    if (newPadding != oldPadding)
    {
        char* base = (char*)system + HeadedBlock::kHeaderSize;
        memmove(base + newPadding, base + oldPadding, oldSize < size ? oldSize : size);
    }
    void* user = HeadedBlock::Format(system, size, alignment);
    {
        RecursiveMutex::AutoLock lock(m_Mutex);
        const size_t before = m_Map.BookkeepingBytes();
        // Should a map node be unavailable, the block is still returned (the data must not be
        // lost); it stays unrecorded and a later free of it is refused instead of corrupting.
        if (m_Map.Insert(user))
            m_BookkeepingBytes += m_Map.BookkeepingBytes() - before;
        RegisterDeallocation(oldSize, kBlockOverhead);
        RegisterAllocation(size, kBlockOverhead);
        regionsPending = m_Map.HasPendingRegionReports();
    }
    if (regionsPending)
        ReportPendingRegions();
    return user;
}

template<class LLAllocator>
bool VelmoDefaultAllocator<LLAllocator>::Owns(const void* pointer) const
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    return m_Map.Contains(pointer);
}

template<class LLAllocator>
size_t VelmoDefaultAllocator<LLAllocator>::BlockSize(const void* block) const
{
    return HeadedBlock::RequestedSize(block);
}

template<class LLAllocator>
int VelmoDefaultAllocator<LLAllocator>::ClaimedRegionCount() const
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    return m_Map.ClaimedRegionCount();
}

class LowLevelAllocator;
extern template class VelmoDefaultAllocator<LowLevelAllocator>;
