#include "Runtime/Foundation/Utilities/FileSystemLocalPosix.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/DirectoryUtility.h"
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
FILE* StreamOf(FilePathEntry& entry)
{
    return static_cast<FILE*>(entry.GetHandle());
}

// After a stdio call: the error from errno when the stream reports one, else none.
bool FinishStreamCall(FilePathEntry& entry, FILE* stream)
{
    if (ferror(stream))
    {
        entry.SetLastError(LocalFileSystemPosix::FileErrorFromErrno(errno != 0 ? errno : EIO));
        clearerr(stream);
        return false;
    }
    entry.SetLastError(kFileErrorNone);
    return true;
}

const size_t kCopyBufferSize = 65536;

char gApplicationPath[kFilePathCapacity];
} // namespace

LocalFileSystemPosix::LocalFileSystemPosix() : m_HomeDirectory(kMemFile), m_HomeDirectoryKnown(false) {}

LocalFileSystemPosix::~LocalFileSystemPosix() = default;

FileError LocalFileSystemPosix::FileErrorFromErrno(int error)
{
    switch (error)
    {
        case 0:
            return kFileErrorNone;
        case EPERM:
        case EACCES:
            return kFileErrorAccessDenied;
        case ENOENT:
            return kFileErrorNotFound;
        case EXDEV:
            return kFileErrorCrossDevice;
        default:
            return kFileErrorFailed;
    }
}

bool LocalFileSystemPosix::Open(FilePathEntry& entry, FileOpenMode mode, uint32_t)
{
    static const char* const kModes[] = {"rb", "wb", "r+b", "ab"};
    entry.SetHandlers(this, this);
    entry.SetHandle(nullptr);
    if (mode < kFileOpenRead || mode > kFileOpenAppend)
    {
        entry.SetLastError(kFileErrorFailed);
        return false;
    }
    errno = 0;
    FILE* stream = fopen(entry.GetPath(), kModes[mode]);
    if (stream == nullptr && mode == kFileOpenReadWrite)
        stream = fopen(entry.GetPath(), "w+b");  // read-write creates a missing file
    if (stream == nullptr)
    {
        entry.SetLastError(FileErrorFromErrno(errno != 0 ? errno : EIO));
        return false;
    }
    if (mode == kFileOpenAppend)
        fseeko(stream, 0, SEEK_END);
    entry.SetHandle(stream);
    entry.SetLastError(kFileErrorNone);
    return true;
}

bool LocalFileSystemPosix::ReadAt(FilePathEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* read)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    if (fseeko(stream, static_cast<off_t>(position), SEEK_SET) != 0)
    {
        entry.SetLastError(FileErrorFromErrno(errno));
        if (read != nullptr)
            *read = 0;
        return false;
    }
    const size_t count = size != 0 ? fread(destination, 1, size, stream) : 0;
    if (read != nullptr)
        *read = count;
    return FinishStreamCall(entry, stream);
}

bool LocalFileSystemPosix::Read(FilePathEntry& entry, uint64_t size, void* destination, uint64_t* read)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    const size_t count = size != 0 ? fread(destination, 1, size, stream) : 0;
    if (read != nullptr)
        *read = count;
    // At the end of the file nothing is read and the result is false without an error.
    return FinishStreamCall(entry, stream) && count > 0;
}

bool LocalFileSystemPosix::WriteAt(FilePathEntry& entry, uint64_t position, uint64_t size, const void* source, uint64_t* written)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    if (fseeko(stream, static_cast<off_t>(position), SEEK_SET) != 0)
    {
        entry.SetLastError(FileErrorFromErrno(errno));
        if (written != nullptr)
            *written = 0;
        return false;
    }
    return Write(entry, size, source, written);
}

bool LocalFileSystemPosix::Write(FilePathEntry& entry, uint64_t size, const void* source, uint64_t* written)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    const size_t count = size != 0 ? fwrite(source, 1, size, stream) : 0;
    if (written != nullptr)
        *written = count;
    return FinishStreamCall(entry, stream);
}

bool LocalFileSystemPosix::Close(FilePathEntry& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return true;
    entry.SetLastError(kFileErrorNone);
    entry.SetHandle(nullptr);
    // Read and write errors are cleared once reported, so an error still on the stream comes from a
    // flush outside our calls (fflush of every stream): its data never reached the file.
    const bool unreportedError = ferror(stream) != 0;
    errno = 0;
    if (fclose(stream) != 0 || unreportedError)
    {
        entry.SetLastError(FileErrorFromErrno(errno != 0 ? errno : EIO));
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Seek(FilePathEntry& entry, int64_t offset, SeekOrigin origin)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    int whence = SEEK_SET;
    if (origin == kSeekCurrent)
        whence = SEEK_CUR;
    else if (origin == kSeekEnd)
        whence = SEEK_END;
    return fseeko(stream, static_cast<off_t>(offset), whence) == 0;
}

uint64_t LocalFileSystemPosix::GetPosition(FilePathEntry& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return 0;
    const off_t position = ftello(stream);
    return position < 0 ? 0 : static_cast<uint64_t>(position);
}

bool LocalFileSystemPosix::SetSize(FilePathEntry& entry, uint64_t size)
{
    return truncate(entry.GetPath(), static_cast<off_t>(size)) == 0;
}

uint64_t LocalFileSystemPosix::GetSize(FilePathEntry& entry)
{
    struct stat st;
    if (stat(entry.GetPath(), &st) != 0)
        return 0;
    return static_cast<uint64_t>(st.st_size);
}

bool LocalFileSystemPosix::HandlesPath(const char*)
{
    return true;
}

const core::string& LocalFileSystemPosix::GetHomeDirectory()
{
    if (!m_HomeDirectoryKnown)
    {
        const char* home = getenv("HOME");
        if (home != nullptr)
            m_HomeDirectory.assign(home);
        else
        {
            struct passwd record;
            struct passwd* found = nullptr;
            char buffer[4096];
            if (getpwuid_r(getuid(), &record, buffer, sizeof(buffer), &found) == 0 && found != nullptr && found->pw_dir != nullptr)
                m_HomeDirectory.assign(found->pw_dir);
        }
        m_HomeDirectoryKnown = true;
    }
    return m_HomeDirectory;
}

core::string LocalFileSystemPosix::ToAbsolutePath(const char* path)
{
    if (IsAbsolutePath(path))
        return core::string(path, kMemString);
    if (path != nullptr && path[0] == '~')
    {
        core::string result(GetHomeDirectory());
        result += path + 1;
        return result;
    }
    return JoinPaths(FileSystemRootInstance().GetCurrentDirectory(), core::string(path != nullptr ? path : ""));
}

bool LocalFileSystemPosix::IsAbsolutePath(const char* path)
{
    return path != nullptr && path[0] == '/';
}

void LocalFileSystemPosix::BindEntry(FilePathEntry& entry)
{
    entry.SetHandlers(this, this);
}

void LocalFileSystemPosix::UnbindEntry(FilePathEntry&) {}

const char* LocalFileSystemPosix::GetName()
{
    return "Local";
}

bool LocalFileSystemPosix::GetParentDirectory(const char* path, core::string& out)
{
    core::string copy(path != nullptr ? path : "");
    ConvertBackslashesInString(copy);
    size_t end = copy.size();
    while (end > 0 && copy[end - 1] == '/')
        --end;
    size_t slash = end;
    while (slash > 0 && copy[slash - 1] != '/')
        --slash;
    if (slash == 0)
        return false;
    out.assign(copy.c_str(), slash - 1);
    return true;
}

const char* LocalFileSystemPosix::GetLastPathComponent(const char* path)
{
    const char* slash = strrchr(path, '/');
    if (slash != nullptr)
        return slash + 1;
    const char* backslash = strrchr(path, '\\');
    return backslash != nullptr ? backslash + 1 : path;
}

bool LocalFileSystemPosix::IsDirectory(FilePathEntry& entry)
{
    struct stat st;
    return stat(entry.GetPath(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool LocalFileSystemPosix::IsFlag4Set(FilePathEntry&)
{
    return false;
}

bool LocalFileSystemPosix::IsSymbolicLink(FilePathEntry& entry)
{
    struct stat st;
    return lstat(entry.GetPath(), &st) == 0 && S_ISLNK(st.st_mode);
}

FileTicks LocalFileSystemPosix::GetModificationTime(FilePathEntry& entry)
{
    struct stat st;
    if (stat(entry.GetPath(), &st) != 0)
        return 0;
    return FileTicksFromUnixSeconds(st.st_mtime);
}

bool LocalFileSystemPosix::IsLocked(FilePathEntry& entry)
{
    struct stat st;
    if (stat(entry.GetPath(), &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode))
    {
        dynamic_array<FileEntryInfo> children(kMemFile);
        if (!Enumerate(entry, children, false, nullptr, 0))
            return false;
        for (const FileEntryInfo& child : children)
        {
            FilePathEntry childEntry(child.path);
            if (childEntry.IsLocked())
                return true;
        }
        return false;
    }
    FilePathEntry probe(entry);
    if (!Open(probe, kFileOpenRead, 0))
        return true;
    const int fd = fileno(StreamOf(probe));
    const bool gotLock = flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (gotLock)
        flock(fd, LOCK_UN);
    Close(probe);
    return !gotLock;
}

bool LocalFileSystemPosix::ReservedQuery(FilePathEntry&, uint32_t)
{
    return false;
}

bool LocalFileSystemPosix::SetFileFlags(FilePathEntry&, uint32_t, uint32_t)
{
    return true;
}

bool LocalFileSystemPosix::CreateFile(FilePathEntry& entry)
{
    FILE* stream = fopen(entry.GetPath(), "w");
    if (stream == nullptr)
        return false;
    fclose(stream);
    return true;
}

bool LocalFileSystemPosix::CreateDirectory(FilePathEntry& entry)
{
    return mkdir(entry.GetPath(), 0755) == 0;
}

bool LocalFileSystemPosix::Delete(FilePathEntry& entry, bool recursive)
{
    if (IsDirectory(entry) && !IsSymbolicLink(entry))
    {
        if (recursive)
        {
            dynamic_array<FileEntryInfo> children(kMemFile);
            Enumerate(entry, children, false, nullptr, 0);
            for (const FileEntryInfo& child : children)
            {
                // Each child goes to the handler that owns its path.
                FilePathEntry childEntry(child.path);
                childEntry.Delete(true);
            }
        }
        return rmdir(entry.GetPath()) == 0;
    }
    // A file, or a link (to a directory or not): the link goes, never its target.
    return unlink(entry.GetPath()) == 0;
}

bool LocalFileSystemPosix::DeleteTree(FilePathEntry& entry)
{
    Delete(entry, true);
    return true;
}

bool LocalFileSystemPosix::GetRealPath(FilePathEntry& entry, FilePathEntry& out)
{
    // The system call writes up to PATH_MAX bytes into a caller's buffer, more than an entry holds:
    // let it allocate, and refuse results the entry cannot hold.
    char* resolved = realpath(entry.GetPath(), nullptr);
    if (resolved == nullptr)
        return false;
    const bool fits = strlen(resolved) <= kFilePathMaxLength;
    if (fits)
        out.SetPath(resolved);
    free(resolved);
    return fits;
}

bool LocalFileSystemPosix::LockFile(FilePathEntry& entry, int op)
{
    if (op == LOCK_UN)
    {
        FILE* stream = StreamOf(entry);
        if (stream != nullptr && flock(fileno(stream), LOCK_UN) == 0)
            return Close(entry);
        return false;
    }
    if (StreamOf(entry) == nullptr && !Open(entry, kFileOpenReadWrite, 1))
        return false;
    if (flock(fileno(StreamOf(entry)), op | LOCK_NB) == 0)
        return true;
    Close(entry);
    return false;
}

bool LocalFileSystemPosix::Copy(FilePathEntry& from, FilePathEntry& to)
{
    FileAccessor source;
    FileAccessor destination;
    if (!source.OpenPath(from.GetPath(), kFileOpenRead) || !destination.OpenPath(to.GetPath(), kFileOpenWrite))
        return false;
    const uint64_t size = source.GetSize();
    if (size == 0)
        return true;

    const size_t bufferSize = size < kCopyBufferSize ? static_cast<size_t>(size) : kCopyBufferSize;
    void* buffer = VELMO_MALLOC(kMemTempAlloc, bufferSize);
    uint64_t total = 0;
    bool ok = true;
    while (total != size)
    {
        uint64_t read = 0;
        if (!source.Read(bufferSize, buffer, &read))
        {
            ok = false;
            break;
        }
        uint64_t written = 0;
        if (!destination.Write(read, buffer, &written))
        {
            ok = false;
            break;
        }
        total += written;
    }
    VELMO_FREE(kMemTempAlloc, buffer);
    if (!ok)
        return false;
    return destination.Close();
}

bool LocalFileSystemPosix::Move(FilePathEntry& from, FilePathEntry& to)
{
    const core::string source = ToAbsolutePath(from.GetPath());
    const core::string target = ToAbsolutePath(to.GetPath());
    const int result = rename(source.c_str(), target.c_str());
    from.SetLastError(result == 0 ? kFileErrorNone : FileErrorFromErrno(errno));
    return from.GetLastError() == kFileErrorNone;
}

FileExtendedInfo LocalFileSystemPosix::QueryExtendedInfo(FilePathEntry&)
{
    return FileExtendedInfo{{0, 0}};
}

bool LocalFileSystemPosix::IsAvailable(FilePathEntry& entry, uint32_t mode)
{
    if (mode & 1)
        return false;
    return Exists(entry);
}

bool LocalFileSystemPosix::Enumerate(FilePathEntry& directory, dynamic_array<FileEntryInfo>& out, bool recursive, uint64_t* reserved,
                                     uint32_t filter)
{
    DIR* stream = opendir(directory.GetPath());
    if (stream == nullptr)
        return false;

    char prefix[kFilePathCapacity];
    size_t prefixLength = strnlen(directory.GetPath(), kFilePathMaxLength);
    memcpy(prefix, directory.GetPath(), prefixLength);
    if (prefixLength == 0 || prefix[prefixLength - 1] != '/')
    {
        if (prefixLength < kFilePathMaxLength)
            prefix[prefixLength++] = '/';
    }
    prefix[prefixLength] = 0;

    while (struct dirent* item = readdir(stream))
    {
        const char* name = item->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;

        // A cut path would name another file (a recursive delete would remove that one), so a
        // child whose path does not fit is left out of the listing.
        const size_t nameLength = strlen(name);
        if (prefixLength + nameLength > kFilePathMaxLength || prefix[prefixLength - 1] != '/')
        {
            ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__, "Path longer than %d characters left out of the listing of %s",
                                   int(kFilePathMaxLength), directory.GetPath());
            continue;
        }
        FileEntryInfo& info = out.push_back_uninitialized();
        memcpy(info.path, prefix, prefixLength);
        memcpy(info.path + prefixLength, name, nameLength);
        info.path[prefixLength + nameLength] = 0;

        struct stat st;
        if (stat(info.path, &st) == 0)
        {
            info.isDirectory = S_ISDIR(st.st_mode) ? 1 : 0;
            info.isSymbolicLink = 0;
            info.modificationTime = FileTicksFromUnixSeconds(st.st_mtime);
        }
        else
        {
            // Only a link whose target cannot be followed reaches here as a link.
            struct stat linkStat;
            info.isDirectory = 0;
            info.isSymbolicLink = (lstat(info.path, &linkStat) == 0 && S_ISLNK(linkStat.st_mode)) ? 1 : 0;
            info.modificationTime = 0;
        }
        info.isHidden = name[0] == '.' ? 1 : 0;

        if (EnumerateFilterDrops(info, name, filter))
        {
            out.pop_back();
            continue;
        }
        if (recursive && info.isDirectory)
        {
            FilePathEntry child;
            child.SetRawPath(info.path);
            BindEntry(child);
            if (!Enumerate(child, out, true, reserved, filter))
            {
                closedir(stream);
                return false;
            }
        }
    }
    closedir(stream);
    return true;
}

bool LocalFileSystemPosix::Touch(FilePathEntry& entry)
{
    return utimes(entry.GetPath(), nullptr) == 0;
}

bool LocalFileSystemPosix::Exists(FilePathEntry& entry)
{
    return access(entry.GetPath(), F_OK) == 0;
}

core::string LocalFileSystemPosix::GetApplicationPath()
{
    return core::string(gApplicationPath);
}

core::string LocalFileSystemPosix::GetApplicationContentsPath()
{
    return ParentDirectory(GetApplicationPath());
}

core::string LocalFileSystemPosix::GetManagedFolder()
{
    return JoinPaths(GetDataFolder(), "Managed");
}

core::string LocalFileSystemPosix::GetDataFolder()
{
    return JoinPaths(GetApplicationContentsPath(), "Data");
}

core::string LocalFileSystemPosix::GetExecutablePath()
{
    return GetApplicationPath();
}

core::string LocalFileSystemPosix::GetUserAppCacheFolder()
{
    const core::string dataFolder = GetUserAppDataFolder();
    if (dataFolder.empty())
        return core::string();
    const core::string caches = JoinPaths(dataFolder, "Caches");
    if (!DirectoryExistsAt(caches))
        CreateSingleDirectory(caches);
    return caches;
}

core::string LocalFileSystemPosix::GetUserAppDataFolder()
{
    return GetUserConfigFolder();
}

core::string LocalFileSystemPosix::GetUserConfigFolder()
{
    const char* home = getenv("HOME");
    if (home == nullptr)
        return core::string();
    const core::string folder = JoinPaths(home, ".config/velmo3d");
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    {
        ConsolePrintf("Creating user config folder: %s\n", folder.c_str());
        mkdir(folder.c_str(), 0700);
    }
    return folder;
}

core::string LocalFileSystemPosix::GetLastErrorText()
{
    return core::string();
}

bool LocalFileSystemPosix::ReservedLocalQuery()
{
    return false;
}

bool LocalFileSystemPosix::GetFreeDiskSpace(const char* path, uint64_t* bytes)
{
    struct statvfs info;
    if (statvfs(path, &info) != 0)
    {
        ConsolePrintf("statvfs failed with errno=%d; path was %s\n", errno, path);
        return false;
    }
    *bytes = static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
    return true;
}
