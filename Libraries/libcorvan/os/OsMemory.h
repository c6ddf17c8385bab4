// Raw memory of the OS layer: plain and aligned blocks from the system heap.
#pragma once

#include <cstddef>

namespace corvan::os
{
class OsMemory
{
public:
    static void* Allocate(size_t size);
    static void Free(void* block);
    // Null on failure; alignments below the pointer size are raised to it.
    static void* AlignedAllocate(size_t size, size_t alignment);
    static void* AlignedReallocate(void* block, size_t size, size_t alignment);
    static void AlignedFree(void* block);
};
} // namespace corvan::os
