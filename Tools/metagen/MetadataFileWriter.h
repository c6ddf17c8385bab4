// Writes "global-metadata.dat" from the resolved program: the header with magic, version and checksum, then every
// table.
#pragma once

#include "Tools/metagen/Diagnostics.h"
#include "Tools/metagen/Program.h"

#include <cstdint>
#include <string>
#include <vector>

namespace metagen
{
std::vector<uint8_t> BuildMetadataImage(const Program& program);

// Writes the image to `path` (replacing it only once the whole file is written).
bool WriteMetadataFile(const Program& program, const std::string& path, Diagnostics* diagnostics);
} // namespace metagen
