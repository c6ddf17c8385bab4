// A stored file that cannot be read back is moved beside itself, never deleted, so a person can still look at what
// it held. An earlier copy may hold the only trace of the player's progress, so no copy is ever written over: each
// damage takes the first free name of "<file><suffix>", "<file><suffix>.1", "<file><suffix>.2", ….
//
// Header only, as HostAtomicFile.h is: the kit layers that keep stores link no host library.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace host_files
{
// Past this many copies beside one file the file stays where it is (the caller then writes nothing over it).
inline constexpr unsigned kMostKeptAsideCopies = 1000;

namespace detail
{
// Renames only when `to` is free. Where the system can check and rename in one step a name taken in between is
// never written over; elsewhere (a file system without the flag) the look and the rename are two steps.
inline bool RenameToFreeName(const std::string& from, const std::string& to)
{
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    struct stat info;
    if (lstat(to.c_str(), &info) == 0)
    {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}
} // namespace detail

// Moves `path` to the first free name beside it: true with that name in `kept`; false with the reason in `error`
// and the file left as it is.
inline bool KeepFileAside(const std::string& path, const std::string& suffix, std::string& kept, std::string& error)
{
    kept.clear();
    for (unsigned copy = 0; copy < kMostKeptAsideCopies; ++copy)
    {
        const std::string name = path + suffix + (copy == 0 ? std::string() : "." + std::to_string(copy));
        if (detail::RenameToFreeName(path, name))
        {
            kept = name;
            return true;
        }
        if (errno != EEXIST && errno != ENOTEMPTY && errno != EISDIR)
        {
            error = "cannot move " + path + " to " + name + ": " + std::strerror(errno);
            return false;
        }
    }
    error = "every name from " + path + suffix + " to " + path + suffix + "." + std::to_string(kMostKeptAsideCopies - 1) + " is taken";
    return false;
}
} // namespace host_files
