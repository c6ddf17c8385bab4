/*
 * Turns the errno of a failed file call into a Win32 code through one switch; the path-aware
 * variant first settles the case errno leaves open, then hands all other values to that switch.
 */
#include "Libraries/libcorvan/os/FileErrors.h"

#include "Libraries/libcorvan/os/Win32ErrorCodes.h"
#include "Libraries/libcorvan/utils/PathNames.h"

#include <cerrno>
#include <unistd.h>

namespace corvan::os
{
int32_t FileErrorFromErrno(int error)
{
    // A switch on the symbolic names: Linux numbers differ from other systems', the names do not.
    switch (error)
    {
        case EPERM:
        case EACCES:
        case EROFS: return ERROR_ACCESS_DENIED;
        case ENOENT:
        case ENOTDIR: return ERROR_FILE_NOT_FOUND;
        case EINTR:
        case EINPROGRESS: return ERROR_IO_PENDING;
        case EIO:
        case EBADF: return ERROR_INVALID_HANDLE;
        case ENOEXEC: return ERROR_BAD_FORMAT;
        case EBUSY: return ERROR_LOCK_VIOLATION;
        case EEXIST: return ERROR_FILE_EXISTS;
        case EISDIR: return ERROR_CANNOT_MAKE;
        case EINVAL:
        case ESPIPE: return ERROR_SEEK;
        case ENFILE:
        case EMFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case ENOSPC: return ERROR_HANDLE_DISK_FULL;
        case EPIPE: return ERROR_WRITE_FAULT;
        case EAGAIN: return ERROR_SHARING_VIOLATION;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        case ENOSYS: return ERROR_NOT_SUPPORTED;
        // Values without a case land here, 0 included, so call this only after a failure.
        default: return ERROR_GEN_FAILURE;
    }
}

int32_t FileErrorFromErrnoForPath(int error, const std::string& path)
{
    // ENOENT does not tell a missing last name from a missing directory above it, so the directory
    // is probed separately.
    if (error == ENOENT)
    {
        const std::string directory = utils::DirectoryName(path);
        // access may overwrite errno, but the original value is held in the parameter. An empty
        // directory part skips the probe.
        if (!directory.empty() && access(directory.c_str(), F_OK) != 0)
            return ERROR_PATH_NOT_FOUND;
        return ERROR_FILE_NOT_FOUND;
    }
    return FileErrorFromErrno(error);
}
} // namespace corvan::os
