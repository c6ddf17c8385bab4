// Maps "global-metadata.dat" once at start-up and refuses a file that is missing, foreign, stale or truncated.
#pragma once

#include "Libraries/libcorvan/vm/GlobalMetadataFile.h"

#include <string>

namespace corvan::vm
{
// Maps <data directory>/Metadata/<fileName> read-only. On any failure it prints why, leaves `outFile` empty and
// returns false, so start-up can stop in order.
bool LoadMetadataFile(const char* fileName, GlobalMetadataFile* outFile, MetadataFileCheck* outCheck = nullptr);

bool LoadMetadataFileAtPath(const std::string& path, GlobalMetadataFile* outFile,
                            MetadataFileCheck* outCheck = nullptr);

// The runtime keeps its mapping for the life of the process; tools and tests release theirs.
void UnmapMetadataFile(GlobalMetadataFile* file);
} // namespace corvan::vm
