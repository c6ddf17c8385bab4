// Whole-file reads and replacing writes of saved texts over POSIX files.
#include "Managed/Game/Shell/Saves/SaveFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace game::saves
{
namespace
{
std::string Reason(const char* step, const std::string& path) { return std::string(step) + " " + path + ": " + std::strerror(errno); }

bool MakeFolders(const std::string& folder)
{
    for (size_t at = 1; at <= folder.size(); ++at)
    {
        if (at != folder.size() && folder[at] != '/')
            continue;
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
} // namespace

bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || name[0] == '.')
        return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error)
{
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT)
            return true;
        error = Reason("cannot open", path);
        return false;
    }
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            error = Reason("cannot read", path);
            close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error)
{
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    if (!MakeFolders(folder))
    {
        error = Reason("cannot make the folder", folder);
        return false;
    }
    const std::string temporary = path + ".saving";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        error = Reason("cannot create", temporary);
        return false;
    }
    bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
    if (!ok)
        error = Reason("cannot write", temporary);
    if (close(fd) != 0 && ok)
    {
        error = Reason("cannot close", temporary);
        ok = false;
    }
    if (ok && rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = Reason("cannot rename over", path);
        ok = false;
    }
    if (!ok)
    {
        unlink(temporary.c_str());
        return false;
    }
    // The rename reaches the disk with the folder's own entry list.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}
} // namespace game::saves
