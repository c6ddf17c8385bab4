/*
 * Hands out versioned slot handles from a free list kept inside the slot array itself. The top
 * byte of a slot word is its version; the low 24 bits hold the slot's own index while it is live
 * and the next free index otherwise. The list ends at the index equal to the slot count, which
 * tells Allocate to append a slot.
 */
#include "Runtime/Foundation/Utilities/VersionedHandleAllocator.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
    const int kErrorMode = kLogModeError;
    // The low bits differ from index 0, so slot 0 never looks live and handle 0 fails IsValid.
    const uint32_t kReservedSlotWord = 0x00FFFFFF;
}

VersionedHandleAllocator::VersionedHandleAllocator(MemoryLabel label)
    : m_Slots(label)
    , m_FreeHead(1)
{
    m_Slots.push_back(kReservedSlotWord);
}

VersionedHandle VersionedHandleAllocator::Allocate()
{
    if (m_FreeHead < 0)
    {
        ReportLogMessage("VersionedHandleAllocator: allocation from a destroyed allocator", 0, __FILE__, __LINE__, kErrorMode);
        return kInvalidHandle;
    }

    uint32_t index = static_cast<uint32_t>(m_FreeHead);
    if (index == m_Slots.size())
    {
        // A new slot at index 0xFFFFFF would need a 25th index bit; its handles would alias
        // slot 0's link word and the version byte.
        if (index >= kMaxSlots)
        {
            ReportLogMessage("VersionedHandleAllocator: all 16777215 handle slots are in use", 0, __FILE__, __LINE__, kErrorMode);
            return kInvalidHandle;
        }
        // The new word has version 0 and links to the index after it, so the common path below
        // gives version 1 and moves the head to the new end of the array.
        m_Slots.push_back((index + 1) & kIndexMask);
    }

    uint32_t word = m_Slots[index];
    m_FreeHead = static_cast<int32_t>(word & kIndexMask);
    // Wraps from 255 to 0. The index is never 0, so a handle of version 0 still differs from
    // kInvalidHandle.
    uint32_t version = ((word >> kVersionShift) + 1) & 0xFF;
    VersionedHandle handle = index | (version << kVersionShift);
    m_Slots[index] = handle;
    return handle;
}

void VersionedHandleAllocator::Free(VersionedHandle handle)
{
    if (!IsValid(handle) || IndexOf(handle) == 0)
    {
        ReportLogMessage("VersionedHandleAllocator: freeing a handle that is not live", 0, __FILE__, __LINE__, kErrorMode);
        return;
    }
    FreeIndex(IndexOf(handle));
}

void VersionedHandleAllocator::FreeIndex(uint32_t index)
{
    // A word whose low bits are not its own index is already on the free list; linking it again
    // would put a cycle in the list.
    if (index == 0 || index >= m_Slots.size() || (m_Slots[index] & kIndexMask) != index)
    {
        ReportLogMessage("VersionedHandleAllocator: freeing a slot that is not in use", 0, __FILE__, __LINE__, kErrorMode);
        return;
    }
    // The version stays for the next Allocate to increase. The low bits now hold a link, so the
    // old handle no longer matches the word.
    m_Slots[index] = (m_Slots[index] & ~kIndexMask) | (static_cast<uint32_t>(m_FreeHead) & kIndexMask);
    m_FreeHead = static_cast<int32_t>(index);
}

void VersionedHandleAllocator::FreeAll()
{
    for (uint32_t index = 1; index < m_Slots.size(); ++index)
    {
        if ((m_Slots[index] & kIndexMask) != index)
            continue;
        m_Slots[index] = (m_Slots[index] & ~kIndexMask) | (static_cast<uint32_t>(m_FreeHead) & kIndexMask);
        m_FreeHead = static_cast<int32_t>(index);
    }
}

void VersionedHandleAllocator::Destroy()
{
    m_Slots.free_storage();
    // A negative head is the mark by which Allocate recognises a destroyed allocator.
    m_FreeHead = -1;
}
