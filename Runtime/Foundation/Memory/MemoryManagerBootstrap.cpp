// Temporary malloc-backed entry points until the labelled memory manager lands.
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include <cstdlib>
#include <cstring>
#include <malloc.h>

// Rounds up to a multiple of 16: 1 and 16 give 16, 17 and 32 give 32. Small values thus meet
// posix_memalign's minimum of a pointer's size.
static size_t EffectiveAlignment(size_t alignment) { return ((alignment - 1) | 15) + 1; }

void* AllocateWithLabel(size_t size, size_t alignment, MemoryLabel, int, const char*, int)
{
    void* p = nullptr;
    if (posix_memalign(&p, EffectiveAlignment(alignment), size ? size : 1) != 0)
        return nullptr;
    return p;
}
void* NewWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return AllocateWithLabel(size, alignment, label, 0, file, line);
}
void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    if (ptr == nullptr)
        return AllocateWithLabel(size, alignment, label, options, file, line);
    if (size == 0) { free(ptr); return nullptr; }
    void* n = AllocateWithLabel(size, alignment, label, options, file, line);
    // The old block is untouched on failure and still belongs to the caller.
    if (n == nullptr)
        return nullptr;
    // The usable size may exceed what was requested, so the smaller of it and the new size bounds
    // the copy on both sides.
    size_t old = malloc_usable_size(ptr);
    memcpy(n, ptr, old < size ? old : size);
    free(ptr);
    return n;
}
// free accepts posix_memalign blocks and ignores null, so neither form needs a test.
void FreeWithLabel(void* ptr, MemoryLabel) { free(ptr); }
void FreeWithLabelNoThrow(void* ptr, MemoryLabel) { free(ptr); }
