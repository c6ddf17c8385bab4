// Reads a declaration file (JSON) into the declaration model; unknown keys and wrong value kinds are errors.
#pragma once

#include "Tools/metagen/Declarations.h"
#include "Tools/metagen/Diagnostics.h"

#include <filesystem>
#include <string>

namespace metagen
{
// `sourceName` labels messages. The parts the text lists are read from `partsFolder` (without one, a text that lists
// parts is an error). False when anything was reported.
bool ReadDeclarationText(const std::string& text, const std::string& sourceName, AssemblyDecl* out,
                         Diagnostics* diagnostics, const std::filesystem::path* partsFolder = nullptr);
bool ReadDeclarationFile(const std::string& path, AssemblyDecl* out, Diagnostics* diagnostics);
} // namespace metagen
