// Read-only private mappings of open files, with their lengths remembered for unmapping.
#pragma once

#include <cstdint>

namespace corvan::os
{
class OsFile;

class OsMemoryMap
{
public:
    // length 0 maps the whole file; null on failure.
    static void* Map(OsFile* file, int64_t length, int64_t offset);
    // length 0 unmaps the length recorded for the address.
    static void Unmap(void* address, int64_t length);
};
} // namespace corvan::os
