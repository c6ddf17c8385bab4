#include "Runtime/Foundation/Memory/LowLevelAllocator.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <cstdlib>

void* LowLevelAllocator::Malloc(size_t size)
{
    return malloc(size);
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    size_t total;
    if (__builtin_mul_overflow(count, size, &total))
    {
        ReportLogMessage("Overflow in memory allocator.", 0, "", 818, 0x11);
        return nullptr;
    }
    return calloc(1, total);
}

void* LowLevelAllocator::Realloc(void* block, size_t size)
{
    return realloc(block, size);
}

void LowLevelAllocator::Free(void* block)
{
    if (block != nullptr)
        free(block);
}
