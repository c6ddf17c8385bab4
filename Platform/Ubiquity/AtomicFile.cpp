/*
 * Whole-file operations built on plain POSIX calls. A write runs through a temporary file, fsync,
 * rename and a folder fsync in that order; a failure up to the rename fills the error text,
 * removes the temporary file and leaves the target as it was. Reading and writing both carry on
 * after a call interrupted by a signal, and no state is kept between calls.
 */
#include "Platform/Ubiquity/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ubiquity
{
namespace
{
// Reads errno, so it has to run straight after the call that failed, before close or unlink can
// change it.
std::string Reason(const char* what, const std::string& path) { return std::string(what) + " " + path + ": " + std::strerror(errno); }

bool WriteAll(int fd, const std::string& bytes)
{
    // write may take fewer bytes than asked: 10 bytes with a first step of 4 leave 6 to write from
    // offset 4. Empty text makes no call and succeeds.
    size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t step = write(fd, bytes.data() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR)
            continue;
        // A step of 0 counts as a failure too, or the loop could spin without progress.
        if (step <= 0)
            return false;
        written += static_cast<size_t>(step);
    }
    return true;
}

// "/a/b" gives "/a", "/b" gives "/" and "b" gives ".".
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

bool IsTemporaryName(const std::string& fileName)
{
    // sizeof counts the closing NUL, so ".saving" gives 7.
    const size_t length = sizeof(kTemporarySuffix) - 1;
    return fileName.size() >= length && fileName.compare(fileName.size() - length, length, kTemporarySuffix) == 0;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error)
{
    // Beside the target, both names lie in the same folder, and rename cannot cross file systems.
    const std::string temporary = path + kTemporarySuffix;
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        error = Reason("cannot create", temporary);
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    if (!ok)
        error = Reason("cannot write", temporary);
    // The bytes are flushed before the rename; otherwise the new name could reach the disk ahead
    // of its content.
    if (ok && fsync(fd) != 0)
    {
        error = Reason("cannot flush", temporary);
        ok = false;
    }
    close(fd);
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
    // The rename reaches the disk with the folder.
    const int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or flushed does not fail the write, as the rename has already
    // taken place.
    if (folder >= 0)
    {
        fsync(folder);
        close(folder);
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A failed open leaves the caller's string alone; a read that fails later leaves the part read
    // so far.
    bytes.clear();
    char buffer[16384];
    for (;;)
    {
        const ssize_t step = read(fd, buffer, sizeof(buffer));
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0)
        {
            close(fd);
            return false;
        }
        if (step == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(step));
    }
    close(fd);
    return true;
}

bool MakeFolders(const std::string& folder)
{
    if (folder.empty())
        return false;
    // The search starts at 1 to pass over the root slash: "/a/b" makes "/a", then "/a/b" on the
    // turn where no slash is left.
    for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1))
    {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // EEXIST also comes back for a plain file of that name, so the end result is checked to be a
    // folder.
    struct stat info;
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace ubiquity
