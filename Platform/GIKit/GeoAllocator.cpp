/*
 * Routes the kit's memory and its reports to the engine's memory manager and log. Blocks are taken
 * and returned under one label, kMemGI, so the two calls must stay matched.
 */
#include "Platform/GIKit/GeoAllocator.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

void* Geo::GeoAlignedMalloc(size_t size, size_t alignment, const char* file, int line, const char*)
{
    return AllocateWithLabel(size, alignment, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, file, line);
}

void Geo::GeoAlignedFree(void* ptr, const char*, int, const char*)
{
    FreeWithLabel(ptr, kMemGI);
}

void Geo::GeoReportError(const char* message)
{
    VELMO_LOG_ERROR(message);
}

void Geo::GeoReportWarning(const char* message)
{
    VELMO_LOG_WARNING(message);
}
