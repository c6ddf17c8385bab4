/*
 * Splits a path at its last '/' by text search alone, without asking the file system.
 */
#include "Libraries/libcorvan/utils/PathNames.h"

namespace corvan::utils
{
std::string DirectoryName(const std::string& path)
{
    if (path.empty())
        return std::string();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // Cutting before this slash would leave "" for "/app".
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string LastPathComponent(const std::string& path)
{
    if (path.empty())
        return ".";
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return path;
    // A trailing slash gives empty text: "a/b/" has "" as its last component.
    return path.substr(slash + 1);
}
} // namespace corvan::utils
