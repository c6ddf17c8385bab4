// Writes a generated file through a temporary name and a rename, so a failed run never leaves half a file, and
// leaves an unchanged file untouched so the build does not recompile what depends on it.
#pragma once

#include "Tools/metagen/Diagnostics.h"

#include <cstddef>
#include <string>

namespace metagen
{
bool WriteOutputFile(const std::string& path, const void* data, size_t size, Diagnostics* diagnostics);
bool WriteOutputText(const std::string& path, const std::string& text, Diagnostics* diagnostics);
} // namespace metagen
