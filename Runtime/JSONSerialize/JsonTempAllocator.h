// The allocator every JSON document and print buffer of the module uses: stateless, and backed by the engine's
// memory manager under the temporary label, so documents free their nodes when they are destroyed.
#pragma once
#include "Runtime/Foundation/Memory/MemoryManager.h"

#include <cstddef>

class JsonTempAllocator
{
public:
    static const bool kNeedFree = true;

    void* Malloc(size_t size)
    {
        return size != 0 ? VELMO_MALLOC(kMemTempAlloc, size) : nullptr;
    }
    void* Realloc(void* original, size_t originalSize, size_t newSize)
    {
        (void)originalSize;
        if (newSize == 0)
        {
            Free(original);
            return nullptr;
        }
        if (original == nullptr)
            return Malloc(newSize);
        return VELMO_REALLOC(kMemTempAlloc, original, newSize);
    }
    static void Free(void* pointer)
    {
        if (pointer != nullptr)
            VELMO_FREE(kMemTempAlloc, pointer);
    }
};
