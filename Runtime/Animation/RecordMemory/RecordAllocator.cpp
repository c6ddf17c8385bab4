/*
 * Backs both record allocators: one forwards to the engine's labelled heap, the other moves a
 * position forward through one fixed block.
 */
#include "Runtime/Animation/RecordMemory/RecordAllocator.h"

#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace movrel::memory
{
void* MovrelAllocator::Allocate(size_t size, size_t alignment)
{
    return AllocateWithLabel(size, alignment, m_Label, 0, __FILE__, __LINE__);
}

void MovrelAllocator::Deallocate(void* address)
{
    if (address != nullptr)
        FreeWithLabel(address, m_Label);
}

void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0)
        return nullptr;
    // Rounds the position up to a multiple of the alignment: 0x1009 with alignment 16 becomes
    // 0x1010, and the seven skipped bytes count as used.
    const uintptr_t aligned = (m_Position + (alignment - 1)) & ~static_cast<uintptr_t>(alignment - 1);
    // Compared as distances from the block's start, so no sum can wrap around.
    if (aligned < m_Position || aligned - m_Start > m_Size || size > m_Size - (aligned - m_Start))
        return nullptr;
    m_Position = aligned + size;
    return reinterpret_cast<void*>(aligned);
}
} // namespace movrel::memory
