// Current directory, directory creation and wildcard listings.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace corvan::os
{
class OsDirectory
{
public:
    static std::string GetCurrent(int32_t* error);
    static int Create(const std::string& path, int32_t* error);
    // Full paths of the entries matching the last component of pathWithPattern ("*" and "?"), in
    // byte-wise order, whose attributes masked with mask equal attributes. The directory argument is unused.
    static std::set<std::string> GetFileSystemEntries(const std::string& directory, const std::string& pathWithPattern,
                                                      uint32_t attributes, uint32_t mask, int32_t* error);
};
} // namespace corvan::os
