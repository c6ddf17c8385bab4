// StackAllocator: one thread's temporary allocator. Blocks are bumped from a fixed buffer and
// popped in reverse order; a block freed below the top is only marked, and its space comes
// back once everything above it is gone. What does not fit goes to the overflow label.
#pragma once
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include <cstdint>

class StackAllocator final : public BaseAllocator
{
public:
    enum { kHeaderSize = 16 };

    StackAllocator(size_t size, MemoryLabel overflowLabel, const char* name);
    ~StackAllocator() override;

    void* Alloc(size_t size, size_t alignment) override;
    void* Realloc(void* block, size_t size, size_t alignment) override;
    void Free(void* block) override { FreeIfOwned(block); }
    bool FreeIfOwned(void* block) override;
    bool Owns(const void* pointer) const override;
    size_t BlockSize(const void* block) const override;
    void FrameMaintenance(bool cleanup) override;

    bool IsEmpty() const { return m_Top == nullptr; }
    bool InBuffer(const void* pointer) const
    {
        return (const char*)pointer >= m_Buffer && (const char*)pointer < m_Buffer + m_BufferSize;
    }
    MemoryLabel GetOverflowLabel() const { return m_OverflowLabel; }

    // Alloc(size, 16) when the block fits on the stack (size at least 1); null otherwise, and
    // then nothing has changed.
    void* AllocateOnTop(size_t size)
    {
        char* const start = TopEnd();
        char* const candidate = (char*)(((uintptr_t)start + 15) & ~uintptr_t(15));
        char* const end = m_Buffer + m_BufferSize;
        const size_t need = (size + kHeaderSize + 15) & ~size_t(15);
        if (size >= m_BufferSize || candidate >= end || size_t(end - candidate) < need)
            return nullptr;
        return Push(candidate + kHeaderSize, size);
    }
    // FreeIfOwned for a block inside the buffer.
    void FreeInBuffer(void* block)
    {
        Header* h = HeaderOf(block);
        m_BytesRequested -= h->sizeAndFreed >> 1;
        m_BookkeepingBytes -= kHeaderSize;
        m_LiveBlockCount--;
        h->sizeAndFreed |= 1;
        if (block == m_Top)
        {
            while (m_Top != nullptr && (HeaderOf(m_Top)->sizeAndFreed & 1))
                m_Top = HeaderOf(m_Top)->previousTop;
        }
    }

private:
    struct Header
    {
        char* previousTop;
        uint32_t sizeAndFreed;  // size << 1 | freed
        uint32_t unused;
    };
    static Header* HeaderOf(const void* block) { return (Header*)((char*)block - kHeaderSize); }
    static size_t SizeOf(const void* block) { return HeaderOf(block)->sizeAndFreed >> 1; }
    BaseAllocator* OverflowAllocator() const;
    // Makes the block at `user` (room checked) the top one.
    char* Push(char* user, size_t size)
    {
        Header* h = HeaderOf(user);
        h->previousTop = m_Top;
        h->sizeAndFreed = uint32_t(size) << 1;
        m_Top = user;
        m_BytesRequested += size;
        m_BookkeepingBytes += kHeaderSize;
        m_LiveBlockCount++;
        m_AllocationCount++;
        UpdatePeak();
        return user;
    }
    char* TopEnd() const { return m_Top ? m_Top + SizeOf(m_Top) : m_Buffer; }

    char* m_Buffer;
    size_t m_BufferSize;
    size_t m_ConfiguredSize;
    MemoryLabel m_OverflowLabel;
    char* m_Top = nullptr;
};
