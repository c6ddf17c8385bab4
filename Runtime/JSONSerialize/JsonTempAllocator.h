// The allocators of the module's documents and print buffers: stateless, backed by the engine's memory manager under
// one label.
#pragma once
#include "Runtime/Foundation/Memory/MemoryManager.h"

#include <cstddef>

template<MemoryLabel kLabel>
class JsonLabelAllocator
{
public:
    static const bool kNeedFree = true;

    void* Malloc(size_t size)
    {
        return size != 0 ? VELMO_MALLOC(kLabel, size) : nullptr;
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
        return VELMO_REALLOC(kLabel, original, newSize);
    }
    static void Free(void* pointer)
    {
        if (pointer != nullptr)
            VELMO_FREE(kLabel, pointer);
    }
};

// Documents, parse stacks and writer stacks: short-lived.
typedef JsonLabelAllocator<kMemTempAlloc> JsonTempAllocator;
// The print buffer each thread keeps between prints, so printing never grows a buffer from nothing.
typedef JsonLabelAllocator<kMemSerialization> JsonPrintAllocator;
