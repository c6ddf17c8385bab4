// Reads a declaration file (JSON) into the declaration model; unknown keys and wrong value kinds are errors.
#pragma once

#include "Tools/metagen/Declarations.h"
#include "Tools/metagen/Diagnostics.h"

#include <string>

namespace metagen
{
// `sourceName` labels messages. False when anything was reported.
bool ReadDeclarationText(const std::string& text, const std::string& sourceName, AssemblyDecl* out,
                         Diagnostics* diagnostics);
// The same with the text's parts read from `partsFolder` (a declaration read from memory whose file lies there).
bool ReadDeclarationText(const std::string& text, const std::string& sourceName, const std::string& partsFolder,
                         AssemblyDecl* out, Diagnostics* diagnostics);
bool ReadDeclarationFile(const std::string& path, AssemblyDecl* out, Diagnostics* diagnostics);
} // namespace metagen
