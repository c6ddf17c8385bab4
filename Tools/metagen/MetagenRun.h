// One whole run of the tool: read every declaration, build the program, write all outputs.
#pragma once

#include "Tools/metagen/Diagnostics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace metagen
{
struct MetagenOptions
{
    std::string metadataDirectory;  // receives global-metadata.dat
    std::string sourceDirectory;    // receives the registration source and the assembly headers
    std::vector<std::string> declarationFiles;
    // Set: only this assembly's header and its call entries' source are written (an assembly's own build: the
    // declarations are its references and itself). Otherwise the registration source and the metadata file, with the headers unless `noHeaders`
    // (a program over assemblies whose headers their own runs write).
    std::string headerOf;
    bool noHeaders = false;
};

bool RunMetagen(const MetagenOptions& options, Diagnostics* diagnostics);
// The digest of the inputs that both outputs carry (never 0).
uint64_t DigestOfFiles(const std::vector<std::string>& paths);
} // namespace metagen
