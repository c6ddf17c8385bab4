// Whole-file writes that a hard kill cannot tear, and the whole-file read that goes with them: the bytes go to a
// temporary file beside the target, which is flushed, renamed over the target, and the folder flushed, so the target
// always holds the old bytes or the new ones. Every stored file of the host layers, the plug-ins and the game's save
// back-ends is written through here.
//
// Header only: the game's bodies that write saves are compiled into every program of the game's assemblies, and
// many of those link no host library; this needs nothing but POSIX and the foundation's log.
#pragma once

#include "Runtime/Foundation/Logging/LogAssert.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace host_files
{
// The temporary files carry this suffix; scans of folders that hold stored files (the document container) leave
// such files out.
inline constexpr const char kTemporarySuffix[] = ".saving";

inline bool IsTemporaryName(const std::string& fileName)
{
    const size_t length = sizeof(kTemporarySuffix) - 1;
    return fileName.size() >= length && fileName.compare(fileName.size() - length, length, kTemporarySuffix) == 0;
}

// The folder part of a path: "." for a bare name, "/" for a file at the root.
inline std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the folder and its missing parents; false when one cannot be made or the path is no folder.
inline bool MakeFolders(const std::string& folder)
{
    if (folder.empty())
        return false;
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info;
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace detail
{
inline std::string Reason(const char* step, const std::string& path) { return std::string(step) + " " + path + ": " + std::strerror(errno); }

inline bool WriteAll(int fd, const std::string& bytes)
{
    size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t step = write(fd, bytes.data() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        written += static_cast<size_t>(step);
    }
    return true;
}

// The target keeps what it held; the temporary file is gone.
inline bool Fail(const std::string& path, const std::string& temporary, const std::string& reason, const std::string& logLabel,
                 std::string& error)
{
    unlink(temporary.c_str());
    error = "cannot write " + path + " (" + reason + ")";
    const std::string line = logLabel.empty() ? error : logLabel + ": " + error;
    ReportLogMessage(line.c_str(), 0, __FILE__, __LINE__, kLogModeError);
    return false;
}
} // namespace detail

// Writes `path` whole through "<path>.saving" in the same folder, which must exist. False with the reason in
// `error`, logged once as "<logLabel>: <error>"; the target then holds what it held before.
inline bool WriteFileAtomically(const std::string& path, const std::string& bytes, const std::string& logLabel, std::string& error)
{
    const std::string temporary = path + kTemporarySuffix;
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return detail::Fail(path, temporary, detail::Reason("cannot create", temporary), logLabel, error);
    std::string reason;
    if (!detail::WriteAll(fd, bytes))
        reason = detail::Reason("cannot write", temporary);
    else if (fsync(fd) != 0)
        reason = detail::Reason("cannot flush", temporary);
    // A failed close can be the write's own late failure (a full disk on a network file system).
    if (close(fd) != 0 && reason.empty())
        reason = detail::Reason("cannot close", temporary);
    if (reason.empty() && rename(temporary.c_str(), path.c_str()) != 0)
        reason = detail::Reason("cannot rename over", path);
    if (!reason.empty())
        return detail::Fail(path, temporary, reason, logLabel, error);
    // The rename reaches the disk with the folder's own entry list.
    const int folder = open(FolderOfPath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
    {
        fsync(folder);
        close(folder);
    }
    return true;
}

// The whole file. A missing file answers true with `exists` false and no bytes; any other failure answers false
// with the reason (not logged: whether a failed read matters is the caller's to say).
inline bool ReadWholeFile(const std::string& path, std::string& bytes, bool& exists, std::string& error)
{
    bytes.clear();
    exists = false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT)
            return true;
        error = detail::Reason("cannot open", path);
        return false;
    }
    exists = true;
    char buffer[16384];
    for (;;)
    {
        const ssize_t step = read(fd, buffer, sizeof(buffer));
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0)
        {
            error = detail::Reason("cannot read", path);
            close(fd);
            bytes.clear();
            return false;
        }
        if (step == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(step));
    }
    close(fd);
    return true;
}
} // namespace host_files
