// Directory part and last component of a UTF-8 path, as the runtime splits paths everywhere.
#pragma once

#include <string>

namespace corvan::utils
{
// Text before the last '/': "/" when that is the first character, "." when there is none, "" for "".
std::string DirectoryName(const std::string& path);
// Text after the last '/', "." for an empty path.
std::string LastPathComponent(const std::string& path);
} // namespace corvan::utils
