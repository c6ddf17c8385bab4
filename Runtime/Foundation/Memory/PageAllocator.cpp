/*
 * Gives each page request a slot in a fixed table by advancing an atomic counter, and later walks
 * the table to free the pages together. Threads need no lock to allocate, because no two get the
 * same slot.
 */
#include "Runtime/Foundation/Memory/PageAllocator.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Foundation/Utilities/StringConversion.h"

PageAllocator::PageAllocator(const char* name, MemoryLabel label)
    : m_Label(label)
    , m_Name(name)
    , m_PageCount(0)
{
}

PageAllocator::~PageAllocator()
{
    ReleaseAllPages();
}

void* PageAllocator::AllocatePage(size_t size)
{
    // Compared unsigned so that a count driven past INT32_MAX by refused requests never indexes
    // below the table.
    uint32_t index = static_cast<uint32_t>(m_PageCount.fetch_add(1, std::memory_order_relaxed));
    // Slots 0 to 8191 are valid, so the 8193rd request is refused. The limit counts pages, not
    // bytes; kMaxAllowedMemory only appears in the message.
    if (index < kMaxPages)
    {
        void* page = AllocateWithLabel(size, 64, m_Label, kAllocateOptionNone, "", 36);
        m_Pages[index] = page;
        return page;
    }

    core::string limit = ByteCountToText(kMaxAllowedMemory);
    core::string message = FormatString("%s Page Allocator out of memory. Maximum allowed memory: %s", m_Name ? m_Name : "", limit.c_str());
    ReportLogMessage(message.c_str(), 0, "", 30, kLogModeError | kLogModeFatal);
    return nullptr;
}

void PageAllocator::ReleaseAllPages()
{
    uint32_t count = static_cast<uint32_t>(m_PageCount.load(std::memory_order_acquire));
    // Refused requests are counted too: after 8200 requests only 8192 slots hold pages.
    if (count > kMaxPages)
        count = kMaxPages;
    for (uint32_t i = 0; i < count; ++i)
    {
        FreeWithLabel(m_Pages[i], m_Label);
        m_Pages[i] = nullptr;
    }
    m_PageCount.store(0, std::memory_order_release);
}
