// BaseAllocator: the interface the memory manager routes every labelled request to,
// with the counters every allocator keeps and the memory manager's overview reads.
#pragma once
#include <cstddef>
#include <cstdint>

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator();
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Alloc(size_t size, size_t alignment) = 0;
    virtual void* Realloc(void* block, size_t size, size_t alignment) = 0;
    virtual void Free(void* block) = 0;
    // Frees the block when this allocator owns it; true when it did.
    virtual bool FreeIfOwned(void* block);
    virtual bool Owns(const void* pointer) const = 0;
    virtual size_t BlockSize(const void* block) const = 0;
    virtual bool IsActiveOnThread() const { return true; }
    virtual bool VerifyHeap() { return true; }

    virtual size_t BytesRequested() const { return m_BytesRequested; }
    virtual size_t BytesReserved() const { return m_BytesReserved; }
    virtual size_t PeakBytes() const { return m_PeakBytes; }
    virtual size_t BookkeepingBytes() const { return m_BookkeepingBytes; }
    virtual int32_t LiveBlockCount() const { return m_LiveBlockCount; }

    // Reserved interface slots; no allocator of this engine gives them a behaviour.
    virtual void ReservedHook0() {}
    virtual void ReservedHook1() {}

    virtual void AttachThreadAllocator(BaseAllocator* /*allocator*/) {}
    virtual void DetachThreadAllocator() {}
    virtual void FrameMaintenance(bool /*cleanup*/) {}

    // Reserved queries; kept at their defaults everywhere.
    virtual bool ReservedQuery0() const { return false; }
    virtual bool ReservedQuery1() const { return true; }

    // Blocks handed out since the allocator was made (frees do not lower it). Allocators that
    // count in parts of their own answer the sum (declared after the slots above, which keep
    // their places).
    virtual uint64_t AllocationCount() const { return m_AllocationCount; }

    const char* GetName() const { return m_Name; }
    int32_t GetIdentifier() const { return m_Identifier; }

protected:
    // Counter updates for one block of `size` requested bytes plus `overhead` bookkeeping bytes.
    void RegisterAllocation(size_t size, size_t overhead)
    {
        m_BytesRequested += size;
        m_BookkeepingBytes += overhead;
        m_BytesReserved += size + overhead;
        m_LiveBlockCount++;
        m_AllocationCount++;
        if (m_BytesRequested > m_PeakBytes)
            m_PeakBytes = m_BytesRequested;
    }
    void RegisterDeallocation(size_t size, size_t overhead)
    {
        m_BytesRequested -= size;
        m_BookkeepingBytes -= overhead;
        m_BytesReserved -= size + overhead;
        m_LiveBlockCount--;
    }
    void UpdatePeak()
    {
        if (m_BytesRequested > m_PeakBytes)
            m_PeakBytes = m_BytesRequested;
    }

    const char* m_Name;
    int32_t m_Identifier;
    int32_t m_LiveBlockCount = 0;
    uint64_t m_AllocationCount = 0;
    size_t m_BytesRequested = 0;
    size_t m_BytesReserved = 0;
    size_t m_PeakBytes = 0;
    size_t m_BookkeepingBytes = 0;
};
