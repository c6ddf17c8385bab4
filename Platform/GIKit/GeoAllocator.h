// The kit's allocator: every kit record and payload lives under the memory label "GI".
#pragma once
#include <cstddef>

namespace Geo
{
// Null when the memory is not there: a reader turns that into a failed record, never a crash.
void* GeoAlignedMalloc(size_t size, size_t alignment, const char* file, int line, const char* name);
void GeoAlignedFree(void* ptr, const char* file, int line, const char* name);

template<class T>
T* GeoNewZeroed(size_t alignment, const char* file, int line, const char* name);

// The kit's error report (an engine error log line).
void GeoReportError(const char* message);
void GeoReportWarning(const char* message);
} // namespace Geo

#include <cstring>
#include <new>
template<class T>
T* Geo::GeoNewZeroed(size_t alignment, const char* file, int line, const char* name)
{
    void* memory = GeoAlignedMalloc(sizeof(T), alignment, file, line, name);
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, sizeof(T));
    return new (memory) T();
}
