// A cache of made Metal programs on disk, so that building the same shaders again (each bundle build, each content
// test) runs no tool: one file per variant text, keyed by its hash, in the folder VELMO_METAL_PROGRAM_CACHE names or
// else the build tree's "metal-program-cache", shared by the bundle builder and every test executable. A file that does not read back whole, or whose text differs,
// is no hit; files are written under a temporary name and renamed, so builds running at once never read half of one.
#pragma once
#include <string>
#include "Tools/ContentBuilder/MetalProgramBuilder.h"

// True with both stages when the variant text was made before.
bool FindCachedMetalProgram(const std::string& variantText, MetalProgramStage& vertex, MetalProgramStage& fragment);
void StoreCachedMetalProgram(const std::string& variantText, const MetalProgramStage& vertex, const MetalProgramStage& fragment);

// The stored form of one entry (for the cache's own tests); Read is false for bytes that are not one whole entry.
std::string WriteMetalProgramCacheEntry(const std::string& variantText, const MetalProgramStage& vertex, const MetalProgramStage& fragment);
bool ReadMetalProgramCacheEntry(const std::string& bytes, const std::string& variantText, MetalProgramStage& vertex, MetalProgramStage& fragment);
