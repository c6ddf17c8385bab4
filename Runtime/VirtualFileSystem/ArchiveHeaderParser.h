// Reads an archive's header for the layout its signature names (the main layout, "VelmoRaw"/"VelmoWeb" legacy
// streams, "VelmoArchive" version 5) into a reader's header, block list and directory. Archives are outside input:
// every size is checked against the bytes present before it is used.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/ArchiveFormat.h"

class ArchiveStorageReader;

class ArchiveHeaderParser
{
public:
    // The reader's file is open; the result is Initialize's (0, -1 or 1). On success the data start, the block
    // list and (when the layout carries it in the header) the nodes are set.
    static int Parse(ArchiveStorageReader& reader, uint64_t archiveOffset);
    // The legacy directory (u32 count, then path, u32 offset, u32 size per node) from the first bytes of the stream.
    static bool ParseLegacyDirectory(const uint8_t* bytes, size_t size, uint64_t streamSize, dynamic_array<ArchiveNode>& nodes);
};
