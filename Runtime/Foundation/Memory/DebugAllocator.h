// DebugAllocator: every block in its own mapping, placed against a guard page at its end so
// that overruns fault at once. Mode 2 makes the guard inaccessible, 1 read-only, 0 leaves it.
#pragma once
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include <atomic>

class DebugAllocator : public BaseAllocator
{
public:
    explicit DebugAllocator(const char* name);

    void* Alloc(size_t size, size_t alignment) override;
    void* Realloc(void* block, size_t size, size_t alignment) override;
    void Free(void* block) override;
    bool Owns(const void* pointer) const override;
    size_t BlockSize(const void* block) const override;

    void SetGuardMode(int mode) { m_GuardMode = mode; }
    int GetGuardMode() const { return m_GuardMode; }
    size_t GetPageSize() const { return m_PageSize; }

private:
    size_t m_PageSize;
    size_t m_Granularity;
    int m_GuardMode = 2;
    mutable RecursiveMutex m_Mutex;
    std::atomic<uintptr_t> m_NextAddressHint;
};
