// errno to Win32 error code mapping for file operations.
#pragma once

#include <cstdint>
#include <string>

namespace corvan::os
{
int32_t FileErrorFromErrno(int error);
// As FileErrorFromErrno, but ENOENT becomes ERROR_PATH_NOT_FOUND when the path's directory is missing.
int32_t FileErrorFromErrnoForPath(int error, const std::string& path);
} // namespace corvan::os
