/*
 * Makes a folder path one level at a time and appends a single record line to a file inside it,
 * turning system call failures into messages that name the path. AppendLine checks the root before
 * it touches the disk, and flushes the line before it reports success.
 */
#include "Platform/GameKit/GameKit.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace game_kit
{
namespace
{
// The scan starts at 1 so a leading slash never gives an empty prefix: "/a/b" makes "/a", then
// "/a/b". Folders already there count as made.
bool MakeFolders(const std::string& path)
{
    for (size_t at = 1; at <= path.size(); ++at)
    {
        if (at != path.size() && path[at] != '/')
            continue;
        const std::string prefix = path.substr(0, at);
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

bool AppendLine(const std::string& root, const std::string& subfolder, const std::string& file, const std::string& line,
                std::string& error)
{
    if (root.empty() || root[0] != '/')
    {
        error = root.empty() ? "no folder to record in" : root + ": not an absolute folder";
        return false;
    }
    const std::string folder = root + "/" + subfolder;
    if (!MakeFolders(folder))
    {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    const std::string path = folder + "/" + file;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const std::string whole = line + "\n";
    const ssize_t written = ::write(fd, whole.data(), whole.size());
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // A short write or a failed flush counts as failure, though part of the line may already be in
    // the file.
    if (written != static_cast<ssize_t>(whole.size()) || !synced)
    {
        error = path + ": the line was not written whole";
        return false;
    }
    return true;
}
} // namespace game_kit
