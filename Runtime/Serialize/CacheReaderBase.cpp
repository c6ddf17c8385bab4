/*
 * Default answers for sources and sinks without one contiguous buffer: log an error and return
 * null, which callers must handle.
 */
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

void* CacheReaderBase::GetAddressOfMemory()
{
    VELMO_LOG_ERROR("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

void* CacheWriterBase::GetAddressOfMemory()
{
    VELMO_LOG_ERROR("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
