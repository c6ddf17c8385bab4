// PageBuffer: writes linearly into the current page of a PageAllocator, taking new pages as it fills.
#pragma once
#include <cstddef>
#include <cstdint>

class PageAllocator;

class PageBuffer
{
public:
    static constexpr size_t kDefaultPageSize = 32768;

    PageBuffer() : m_Page(nullptr), m_Used(0), m_Capacity(0), m_Allocator(nullptr) {}
    explicit PageBuffer(PageAllocator& allocator);

    // Continues in a fresh page of `size` bytes. When no page can be had the buffer has no room
    // (capacity 0) rather than a capacity over missing memory.
    void StartNewPage(size_t size);

    // Room for `size` bytes at `alignment` (a power of two) in the current page, starting a new
    // page of at least kDefaultPageSize when the current one is full. Null when no page is available.
    void* Reserve(size_t size, size_t alignment = 16);

    void* Write(const void* data, size_t size, size_t alignment = 16);

    // Back to the cleared state: no page, no allocator. The pages belong to the allocator.
    void Clear() { m_Page = nullptr; m_Used = 0; m_Capacity = 0; m_Allocator = nullptr; }

    uint8_t* GetPage() const { return m_Page; }
    int32_t GetUsed() const { return m_Used; }
    int32_t GetCapacity() const { return m_Capacity; }
    PageAllocator* GetAllocator() const { return m_Allocator; }

private:
    bool FitsInCurrentPage(size_t size, size_t alignment, size_t& start) const;

    uint8_t* m_Page;
    int32_t m_Used;
    int32_t m_Capacity;
    PageAllocator* m_Allocator;
};
