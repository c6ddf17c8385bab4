// The process arguments as the runtime keeps them (UTF-16), and the data directory derived from them.
#pragma once

#include "Libraries/libcorvan/utils/Utf16Conversion.h"

#include <string>
#include <vector>

namespace corvan::utils
{
// Set before the runtime starts; read only afterwards.
void SetCommandLineArguments(int count, const char* const* arguments);
const std::vector<Utf16String>& GetCommandLineArguments();
int GetCommandLineArgumentCount();

void SetDataDirectory(const std::string& path);
// The directory set; else the executable's directory + "/Data"; else the first argument's directory.
std::string GetDataDirectory();
} // namespace corvan::utils
