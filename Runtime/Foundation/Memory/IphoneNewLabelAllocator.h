// IphoneNewLabelAllocator: the allocator behind the global operator new: the system heap with
// its own block sizes and no counters. Small blocks come from the per-thread SmallBlockHeap,
// the rest from malloc with ownership from the exact SystemHeapBlockRecord.
#pragma once
#include "Runtime/Foundation/Memory/BaseAllocator.h"

class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name) : BaseAllocator(name) {}

    void* Alloc(size_t size, size_t alignment) override;
    void* Realloc(void* block, size_t size, size_t alignment) override;
    // A block the record does not hold is left alone.
    void Free(void* block) override;
    bool FreeIfOwned(void* block) override;
    bool Owns(const void* pointer) const override;
    size_t BlockSize(const void* block) const override;

    // Releases a block of this kind whatever allocator instance made it.
    static bool FreeRecordedBlock(void* block);
};
