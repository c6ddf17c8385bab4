// One whole run of the tool: read every declaration, build the program, write all outputs.
#pragma once

#include "Tools/metagen/Diagnostics.h"

#include <string>
#include <vector>

namespace metagen
{
struct MetagenOptions
{
    std::string metadataDirectory;  // receives global-metadata.dat
    std::string sourceDirectory;    // receives the registration source and the assembly headers
    std::vector<std::string> declarationFiles;
};

bool RunMetagen(const MetagenOptions& options, Diagnostics* diagnostics);
} // namespace metagen
