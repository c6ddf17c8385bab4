// The kit's memory: its large blocks (decoded samples, stream decode buffers, unit buffers and scratch) come from the
// host's callbacks when given (Memory_Initialize, before any block exists), each with the kit's memory type, else from
// the C heap. Containers of those blocks use KitAllocator, so the callbacks see every byte they hold.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>
#include "Platform/AudioKit/AudioKitResult.h"

namespace AudioKit
{
enum MemoryType : uint32_t
{
    kMemoryNormal = 0,
    kMemoryStreamFile = 1,
    kMemoryStreamDecode = 2,
    kMemoryXbox360Physical = 3,
    kMemorySample = 4,
    kMemoryDSPBuffer = 8,
};

using MemoryAllocCallback = void* (*)(uint32_t size, uint32_t type, const char* source);
using MemoryReallocCallback = void* (*)(void* block, uint32_t size, uint32_t type, const char* source);
using MemoryFreeCallback = void (*)(void* block, uint32_t type, const char* source);

// All three or none (the C heap again). Refused with 33 while kit blocks are live: a block must go back to the
// allocator that gave it.
Result Memory_Initialize(MemoryAllocCallback alloc, MemoryReallocCallback realloc, MemoryFreeCallback free);
void* MemoryAllocate(size_t bytes, MemoryType type);
void MemoryFree(void* block, MemoryType type);
// Kit blocks not yet freed.
uint64_t LiveMemoryBlocks();

template<class T, MemoryType Type>
struct KitAllocator
{
    using value_type = T;
    template<class U>
    struct rebind
    {
        using other = KitAllocator<U, Type>;
    };
    KitAllocator() = default;
    template<class U>
    KitAllocator(const KitAllocator<U, Type>&)
    {
    }
    T* allocate(size_t count)
    {
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        void* block = MemoryAllocate(count * sizeof(T), Type);
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { MemoryFree(block, Type); }
    template<class U>
    bool operator==(const KitAllocator<U, Type>&) const
    {
        return true;
    }
    template<class U>
    bool operator!=(const KitAllocator<U, Type>&) const
    {
        return false;
    }
};

template<class T, MemoryType Type>
using KitVector = std::vector<T, KitAllocator<T, Type>>;
}  // namespace AudioKit
