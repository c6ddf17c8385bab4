// PageAllocator: hands out large pages for data that lives for one frame and is released all at once.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"

class PageAllocator
{
public:
    enum { kMaxPages = 8192 };
    static constexpr int64_t kMaxAllowedMemory = 268435456;   // what the page table is budgeted for

    // name is not copied; it must outlive the allocator.
    PageAllocator(const char* name, MemoryLabel label);
    ~PageAllocator();

    PageAllocator(const PageAllocator&) = delete;
    PageAllocator& operator=(const PageAllocator&) = delete;

    // Thread-safe. Returns null (and reports an error) once kMaxPages pages are out.
    void* AllocatePage(size_t size);

    // Frees every page handed out since the last release. No thread may allocate meanwhile.
    void ReleaseAllPages();

    // Page requests since the last release, including refused ones.
    int32_t GetRequestCount() const { return m_PageCount.load(std::memory_order_relaxed); }
    const char* GetName() const { return m_Name; }
    MemoryLabel GetLabel() const { return m_Label; }

private:
    MemoryLabel m_Label;
    const char* m_Name;
    void* m_Pages[kMaxPages];
    std::atomic<int32_t> m_PageCount;
};
