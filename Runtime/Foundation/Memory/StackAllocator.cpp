/*
 * Alloc tries the buffer first and hands what does not fit to the overflow label's allocator; the
 * other calls then choose between the two by address range. Blocks in the buffer are chained
 * through the header before each one, with m_Top naming the newest. Nothing here takes a lock.
 */
#include "Runtime/Foundation/Memory/StackAllocator.h"
#include "Runtime/Foundation/Memory/LowLevelAllocator.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include <cstring>

namespace
{
inline uintptr_t AlignUp(uintptr_t x, size_t a) { return (x + a - 1) & ~uintptr_t(a - 1); }
// Raises the alignment to at least 16: 1 and 8 both give 16, while 32 stays 32.
inline size_t OverflowAlignment(size_t alignment) { return ((alignment - 1) | 15) + 1; }
}

StackAllocator::StackAllocator(size_t size, MemoryLabel overflowLabel, const char* name)
    : BaseAllocator(name)
    , m_Buffer((char*)LowLevelAllocator::Malloc(size))
    , m_BufferSize(m_Buffer ? size : 0)
    , m_ConfiguredSize(size)
    , m_OverflowLabel(overflowLabel)
{
    m_BytesReserved = m_BufferSize;
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Buffer);
}

BaseAllocator* StackAllocator::OverflowAllocator() const
{
    return MemorySystem::GetAllocator(m_OverflowLabel);
}

void* StackAllocator::Alloc(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    const uintptr_t start = (uintptr_t)TopEnd();
    const uintptr_t candidate = AlignUp(start, alignment);
    const uintptr_t end = (uintptr_t)m_Buffer + m_BufferSize;
    // Padding the header to the alignment keeps the returned address aligned too; the Header
    // itself fills the last 16 bytes before the block. At alignment 16, a 100-byte request needs
    // 128 bytes.
    const size_t header = AlignUp(kHeaderSize, alignment);
    if (size < m_BufferSize && candidate >= (uintptr_t)m_Buffer && candidate < end &&
        end - candidate >= AlignUp(size + header, alignment))
        return Push((char*)candidate + header, size);
    BaseAllocator* overflow = OverflowAllocator();
    return overflow ? overflow->Alloc(size, OverflowAlignment(alignment)) : nullptr;
}

bool StackAllocator::FreeIfOwned(void* block)
{
    if (block == nullptr)
        return true;
    if (!InBuffer(block))
    {
        // The overflow allocator answers exactly, so a block that is nobody's here can still be
        // found by the memory manager's owner search.
        BaseAllocator* overflow = OverflowAllocator();
        return overflow != nullptr && overflow->FreeIfOwned(block);
    }
    FreeInBuffer(block);
    return true;
}

void* StackAllocator::Realloc(void* block, size_t size, size_t alignment)
{
    if (block == nullptr)
        return Alloc(size, alignment);
    if (alignment == 0)
        alignment = 1;
    if (!InBuffer(block))
    {
        BaseAllocator* overflow = OverflowAllocator();
        return overflow ? overflow->Realloc(block, size, OverflowAlignment(alignment)) : nullptr;
    }
    const size_t oldSize = SizeOf(block);
    // Signed, because aligning the top's end can carry it past the buffer's end, which must count
    // as no room.
    const intptr_t used = intptr_t(AlignUp((uintptr_t)TopEnd(), alignment) - (uintptr_t)m_Buffer);
    const size_t room = intptr_t(m_BufferSize) > used ? size_t(intptr_t(m_BufferSize) - used) : 0;
    const bool aligned = ((uintptr_t)block & (alignment - 1)) == 0;
    // Shrinking in place is open to any aligned block, growing only to the top one, as nothing
    // lies above it. A 100-byte top block at offset 16 of a 16-aligned 1024-byte buffer has 896
    // bytes of room at alignment 16, so it can grow to 995.
    if ((oldSize >= size || block == m_Top) && aligned && oldSize + room > size)
    {
        HeaderOf(block)->sizeAndFreed = (uint32_t(size) << 1) | (HeaderOf(block)->sizeAndFreed & 1);
        m_BytesRequested += size;
        m_BytesRequested -= oldSize;
        UpdatePeak();
        return block;
    }
    void* moved = Alloc(size, alignment);
    // A failed move leaves the old block as it was: dropping it would lose the caller's data.
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, block, oldSize < size ? oldSize : size);
    // If the copy went above it in the buffer, the old block is only marked, and its space returns
    // after the copy is popped.
    FreeIfOwned(block);
    return moved;
}

bool StackAllocator::Owns(const void* pointer) const
{
    if (pointer == m_Top && pointer != nullptr)
        return true;
    if (m_Top != nullptr && InBuffer(pointer))
        return true;
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr && overflow->Owns(pointer);
}

size_t StackAllocator::BlockSize(const void* block) const
{
    if (InBuffer(block))
        return SizeOf(block);
    BaseAllocator* overflow = OverflowAllocator();
    return overflow ? overflow->BlockSize(block) : 0;
}

void StackAllocator::FrameMaintenance(bool)
{
    // Differing sizes mean the constructor got no buffer, so the allocation is tried again here.
    if (m_Top != nullptr || m_BufferSize == m_ConfiguredSize)
        return;
    char* buffer = (char*)LowLevelAllocator::Realloc(m_Buffer, m_ConfiguredSize);
    if (buffer == nullptr)
        return;
    m_Buffer = buffer;
    m_BufferSize = m_ConfiguredSize;
    m_BytesReserved = m_BufferSize;
}
