// The process-wide caches of managed resources: the mapped resource file of each assembly object, and the address of
// each resource already handed out, so the class library gets the same address for the same resource every time.
// One lock guards both; every operation holds it for its whole duration.
#pragma once

#include <cstdint>
#include <string>

struct CorvanObject;
struct ImageRecord;

namespace corvan::vm
{
// A whole file mapped read-only; `address` is null when there is none.
struct MappedResourceFile
{
    const uint8_t* address = nullptr;
    uint64_t length = 0;
};

// Sets (overwrites) the mapping recorded for the assembly object.
void CacheMappedResourceFile(const CorvanObject* assembly, MappedResourceFile file);
MappedResourceFile MappedResourceFileFor(const CorvanObject* assembly);

// Appends a record of where the named resource of the image lies; duplicates are not checked.
void CacheResourceData(const ImageRecord* image, const std::string& name, int64_t offset, int32_t size,
                       const uint8_t* data);
// The data of the first record with the same image and a name of equal bytes; null when none.
const uint8_t* CachedResourceData(const ImageRecord* image, const std::string& name);

// Unmaps every recorded file and forgets both caches (runtime shutdown).
void ClearResourceCaches();
} // namespace corvan::vm
