#include "Libraries/libcorvan/os/OsMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace corvan::os
{
namespace
{
size_t UsableAlignment(size_t alignment)
{
    // posix_memalign wants a power of two that is a multiple of the pointer size.
    size_t usable = sizeof(void*);
    while (usable < alignment && usable != 0)
        usable <<= 1;
    return usable;
}
} // namespace

void* OsMemory::Allocate(size_t size)
{
    return malloc(size);
}

void OsMemory::Free(void* block)
{
    free(block);
}

void* OsMemory::AlignedAllocate(size_t size, size_t alignment)
{
    const size_t usable = UsableAlignment(alignment);
    if (usable == 0)
        return nullptr;
    void* block = nullptr;
    if (posix_memalign(&block, usable, size) != 0)
        return nullptr;
    return block;
}

void* OsMemory::AlignedReallocate(void* block, size_t size, size_t alignment)
{
    const size_t usable = UsableAlignment(alignment);
    if (usable == 0)
        return nullptr;
    void* moved = realloc(block, size);
    if (moved == nullptr || reinterpret_cast<uintptr_t>(moved) % usable == 0)
        return moved;
    void* aligned = AlignedAllocate(size, usable);
    if (aligned == nullptr)
    {
        free(moved);
        return nullptr;
    }
    memcpy(aligned, moved, size);
    free(moved);
    return aligned;
}

void OsMemory::AlignedFree(void* block)
{
    free(block);
}
} // namespace corvan::os
