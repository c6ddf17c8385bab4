/*
 * Places data one piece after another in a page, aligning each start, and asks the PageAllocator
 * for a new page when a piece does not fit. It never frees a page, so returned pointers last until
 * the allocator releases them.
 */
#include "Runtime/Foundation/Memory/PageBuffer.h"
#include "Runtime/Foundation/Memory/PageAllocator.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <cstring>

PageBuffer::PageBuffer(PageAllocator& allocator)
    : m_Page(nullptr)
    , m_Used(0)
    , m_Capacity(0)
    , m_Allocator(&allocator)
{
    StartNewPage(kDefaultPageSize);
}

void PageBuffer::StartNewPage(size_t size)
{
    m_Used = 0;
    m_Page = nullptr;
    m_Capacity = 0;
    if (m_Allocator == nullptr)
    {
        ReportLogMessage("PageBuffer: no page allocator to take a page from", 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    // The capacity is kept as an int32_t, so a larger size could not be stored.
    if (size > INT32_MAX)
    {
        ReportLogMessage("PageBuffer: page size too large", 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    m_Page = static_cast<uint8_t*>(m_Allocator->AllocatePage(size));
    if (m_Page != nullptr)
        m_Capacity = static_cast<int32_t>(size);
}

bool PageBuffer::FitsInCurrentPage(size_t size, size_t alignment, size_t& start) const
{
    if (m_Page == nullptr)
        return false;
    uintptr_t base = reinterpret_cast<uintptr_t>(m_Page);
    // Rounds the address up, not the offset: with base 4096, 20 bytes used and alignment 16, 4131
    // is cut to 4128 and start is 32.
    uintptr_t aligned = (base + static_cast<uintptr_t>(m_Used) + alignment - 1) & ~(static_cast<uintptr_t>(alignment) - 1);
    start = aligned - base;
    // Subtracting from the capacity avoids start + size, which could wrap for a huge size.
    return start <= static_cast<size_t>(m_Capacity) && size <= static_cast<size_t>(m_Capacity) - start;
}

void* PageBuffer::Reserve(size_t size, size_t alignment)
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0)
    {
        ReportLogMessage("PageBuffer: alignment must be a power of two", 0, __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    size_t start = 0;
    if (!FitsInCurrentPage(size, alignment, start))
    {
        // Pages are 64-byte aligned; a stricter alignment needs slack in front of the data.
        size_t needed = size + (alignment > 64 ? alignment - 64 : 0);
        // For 40000 bytes at alignment 256 this asks for 40192. The unused rest of the old page is
        // given up.
        StartNewPage(needed > kDefaultPageSize ? needed : kDefaultPageSize);
        if (!FitsInCurrentPage(size, alignment, start))
            return nullptr;
    }
    m_Used = static_cast<int32_t>(start + size);
    return m_Page + start;
}

void* PageBuffer::Write(const void* data, size_t size, size_t alignment)
{
    void* destination = Reserve(size, alignment);
    // With size 0 the data pointer may be null, which memcpy does not allow.
    if (destination != nullptr && size != 0)
        memcpy(destination, data, size);
    return destination;
}
