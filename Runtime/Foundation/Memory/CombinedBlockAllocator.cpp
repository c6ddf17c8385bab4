/*
 * Lays the arrays out by arithmetic first and touches the block only at the end. AddArray appends
 * each array at the next aligned offset and records where the pointer to it lives; Commit
 * allocates the accumulated size once and turns every offset into an address. One rejected array
 * sets a flag that nothing here clears, so a later Commit returns null.
 */
#include "Runtime/Foundation/Memory/CombinedBlockAllocator.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <cstring>

namespace
{
    const int kErrorMode = kLogModeError;

    bool IsPowerOfTwo(size_t value) { return value != 0 && (value & (value - 1)) == 0; }
}

CombinedBlockAllocator::CombinedBlockAllocator()
    : m_TotalSize(0)
    , m_ArrayCount(0)
    , m_Alignment(4)
    , m_Rejected(false)
{
}

int CombinedBlockAllocator::AddArray(void** slot, int32_t parent, size_t elementSize, size_t count, size_t alignment)
{
    const char* problem = nullptr;
    // The order matters: the parent index is range-checked before its entry is read for the slot
    // test.
    if (m_ArrayCount >= kMaxArrays)
        problem = "CombinedBlockAllocator: too many arrays in one block";
    else if (!IsPowerOfTwo(alignment))
        problem = "CombinedBlockAllocator: array alignment must be a power of two";
    else if (parent != kNoParent && (parent < 0 || parent >= m_ArrayCount))
        problem = "CombinedBlockAllocator: parent array index out of range";
    else if (parent != kNoParent && (reinterpret_cast<size_t>(slot) > m_Arrays[parent].size ||
                                     m_Arrays[parent].size - reinterpret_cast<size_t>(slot) < sizeof(void*)))
        problem = "CombinedBlockAllocator: pointer slot lies outside its parent array";
    else if (parent == kNoParent && slot == nullptr)
        problem = "CombinedBlockAllocator: null pointer slot";
    else if (count != 0 && elementSize > SIZE_MAX / count)
        problem = "CombinedBlockAllocator: array size overflows";

    // This may wrap when the overflow test above failed, but then problem is set and the value is
    // not used.
    size_t size = elementSize * count;
    size_t offset = 0;
    if (problem == nullptr)
    {
        // Rounds up to the alignment: a total of 10 with alignment 8 gives (10 + 7) & ~7 = 16. A
        // sum that wraps comes out below the total, which the next test catches.
        offset = (m_TotalSize + alignment - 1) & ~(alignment - 1);
        if (offset < m_TotalSize || size > SIZE_MAX - offset)
            problem = "CombinedBlockAllocator: block size overflows";
    }
    if (problem != nullptr)
    {
        ReportLogMessage(problem, 0, __FILE__, __LINE__, kErrorMode);
        m_Rejected = true;
        return -1;
    }

    // A rejected array never gets here, so it takes no room.
    m_TotalSize = offset + size;
    // Both are powers of two, so this keeps the larger: 16 and 4 give (15 | 3) + 1 = 16.
    m_Alignment = ((alignment - 1) | (m_Alignment - 1)) + 1;
    m_Arrays[m_ArrayCount] = ArrayEntry{parent, offset, size, slot};
    return m_ArrayCount++;
}

void* CombinedBlockAllocator::Commit(MemoryLabel label)
{
    if (m_Rejected)
    {
        ReportLogMessage("CombinedBlockAllocator: not committing a block with rejected arrays", 0, __FILE__, __LINE__, kErrorMode);
        return nullptr;
    }

    char* block = static_cast<char*>(AllocateWithLabel(m_TotalSize, m_Alignment, label, kAllocateOptionNone, "", 52));
    // Nothing is patched on failure: the caller's slots keep their values and no slot points into
    // memory that does not exist.
    if (block == nullptr)
        return nullptr;

    for (int i = 0; i < m_ArrayCount; ++i)
    {
        const ArrayEntry& entry = m_Arrays[i];
        char* target = block + entry.offset;
        if (entry.parent == kNoParent)
        {
            *entry.slot = target;
        }
        else
        {
            // The slot sits inside another array of this block, possibly unaligned for a pointer.
            char* slotAddress = block + m_Arrays[entry.parent].offset + reinterpret_cast<size_t>(entry.slot);
            memcpy(slotAddress, &target, sizeof(target));
        }
    }
    return block;
}
