// TLSAllocator: the one allocator that serves label 1 by forwarding to the calling thread's own
// allocator, kept in thread-local storage. Threads attach theirs at start and detach at end.
#pragma once
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Threads/Mutex.h"

template<class ThreadAllocator>
class TLSAllocator final : public BaseAllocator
{
public:
    enum { kMaxThreads = 128 };

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Alloc(size_t size, size_t alignment) override;
    void* Realloc(void* block, size_t size, size_t alignment) override;
    void Free(void* block) override;
    bool FreeIfOwned(void* block) override;
    bool Owns(const void* pointer) const override;
    size_t BlockSize(const void* block) const override;
    bool IsActiveOnThread() const override { return GetThreadAllocator() != nullptr; }

    size_t BytesRequested() const override;
    size_t BytesReserved() const override;
    size_t PeakBytes() const override { return 0; }
    size_t BookkeepingBytes() const override;
    int32_t LiveBlockCount() const override { return 0; }

    void AttachThreadAllocator(BaseAllocator* allocator) override;
    void DetachThreadAllocator() override;
    void FrameMaintenance(bool cleanup) override;

    // The calling thread's allocator, or null when it has none (or attached it to an earlier
    // TLS allocator that has since been destroyed).
    ThreadAllocator* GetThreadAllocator() const;
    static int InstanceCount();

private:
    template<class F> size_t SumOverThreads(F f) const;

    uint32_t m_Generation;
    mutable RecursiveMutex m_TableMutex;
    ThreadAllocator* m_Threads[kMaxThreads] = {};
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;
