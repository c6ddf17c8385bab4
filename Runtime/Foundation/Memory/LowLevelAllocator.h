// LowLevelAllocator: the system heap (malloc, realloc, free) as a type with no state.
#pragma once
#include <cstddef>

class LowLevelAllocator
{
public:
    // Its small blocks come from the small-block heap, which allocators over it may also use
    // through page sets of their own.
    static constexpr bool kFeedsSmallBlockHeap = true;

    static void* Malloc(size_t size);
    // Zeroed count * size bytes; an overflowing product is refused with an error and null.
    static void* Calloc(size_t count, size_t size);
    static void* Realloc(void* block, size_t size);
    static void Free(void* block);
};
