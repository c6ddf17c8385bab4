/*
 * Serves kit memory from the kMemPhysics label, aligned to 16 bytes; freeing null does nothing.
 */
#include "Runtime/Physics/NovodexAllocator.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

void* NovodexAllocator::allocate(size_t size, const char*, const char*, int)
{
    return VELMO_MALLOC_ALIGNED(kMemPhysics, size, 16);
}

void NovodexAllocator::deallocate(void* ptr)
{
    if (ptr != nullptr)
        VELMO_FREE(kMemPhysics, ptr);
}
