/*
 * Forwards one allocate and free pair to the OsMemory layer and the other straight to malloc and
 * free, passing sizes, pointers and null results through unchanged.
 */
#include "Libraries/libcorvan/vm/MarshalAlloc.h"

#include "Libraries/libcorvan/os/OsMemory.h"

#include <cstdlib>

namespace corvan::vm
{
void* MarshalAllocate(size_t size)
{
    return os::OsMemory::Allocate(size);
}

void MarshalFree(void* block)
{
    os::OsMemory::Free(block);
}

void* MarshalAllocateGlobal(size_t size)
{
    return malloc(size);
}

void MarshalFreeGlobal(void* block)
{
    free(block);
}
} // namespace corvan::vm
