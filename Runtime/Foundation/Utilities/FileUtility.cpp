/*
 * Offers whole-file operations by path, each built from a short-lived entry and, where data moves,
 * an accessor on the stack. The path goes through the root, which makes it absolute; the entry
 * then binds to its handler and forwards the request. Results are plain values, so a caller cannot
 * tell from false or 0 which step failed.
 */
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"

core::string ResolveAbsolutePath(const core::string& path)
{
    return FileSystemRootInstance().ToAbsolutePath(path.c_str());
}

bool IsAbsolutePath(const core::string& path)
{
    return FileSystemRootInstance().IsAbsolutePath(path.c_str());
}

bool PathExists(const core::string& path)
{
    if (path.empty())
        return false;
    FilePathEntry entry(ResolveAbsolutePath(path).c_str());
    return entry.CheckAccess();
}

bool FileExistsAt(const core::string& path)
{
    if (path.empty())
        return false;
    FilePathEntry entry(ResolveAbsolutePath(path).c_str());
    // A directory also passes CheckAccess, hence the second test.
    return entry.CheckAccess() && !entry.IsDirectory();
}

bool CreateFileAt(const core::string& path)
{
    FilePathEntry entry(ResolveAbsolutePath(path).c_str());
    // An existing path is settled here, so CreateFile runs only when the access check fails.
    if (entry.CheckAccess())
        return !entry.IsDirectory();
    return entry.CreateFile();
}

bool DeleteFileAt(const core::string& path, bool recursive)
{
    if (path.empty())
        return false;
    FilePathEntry entry(ResolveAbsolutePath(path).c_str());
    if (!entry.CheckAccess())
        return false;
    return entry.Delete(recursive);
}

uint64_t FileSizeAt(const core::string& path)
{
    FilePathEntry entry(ResolveAbsolutePath(path).c_str());
    // A result of 0 may mean an empty file or a path without a handler.
    return entry.GetSize();
}

bool SetFileFlags(const core::string& path, uint32_t mask, uint32_t values)
{
    FilePathEntry entry(ResolveAbsolutePath(path).c_str());
    return entry.SetFlags(mask, values);
}

bool IsPathLocked(const core::string& path)
{
    FilePathEntry entry(path.c_str());
    return entry.IsLocked();
}

bool ReadFileToString(core::string& out, const core::string& path)
{
    FilePathEntry entry(ResolveAbsolutePath(path).c_str());
    const uint64_t size = entry.GetSize();
    FileAccessor accessor;
    bool ok = false;
    // A size of 0 gives false, so an empty file is reported like an unreadable one.
    if (accessor.Open(entry, kFileOpenRead) && size != 0)
    {
        out.resize(static_cast<size_t>(size));
        uint64_t read = 0;
        // A file that became shorter after its size was taken yields fewer bytes and counts as a
        // failure.
        ok = accessor.Read(size, out.begin(), &read) && read == size;
    }
    accessor.Close();
    if (!ok)
        out.deallocate();
    return ok;
}

bool WriteBufferToFile(const void* data, size_t size, const core::string& path)
{
    FilePathEntry entry(ResolveAbsolutePath(path).c_str());
    FileAccessor accessor;
    // Opening for write truncates or creates the file, so the old content is already gone if the
    // write below fails.
    if (!accessor.Open(entry, kFileOpenWrite))
        return false;
    uint64_t written = 0;
    // With size 0 nothing is written and data is not used; the open alone leaves an empty file.
    bool ok = size == 0 || (accessor.Write(size, data, &written) && written == size);
    // Buffered data reaches the file on close: a failed close is a failed write.
    ok = accessor.Close() && ok;
    return ok;
}

bool ReadFileRange(const core::string& path, void* buffer, uint64_t position, uint64_t size)
{
    FilePathEntry entry(path.c_str());
    FileAccessor accessor;
    if (!accessor.Open(entry, kFileOpenRead))
        return false;
    uint64_t read = 0;
    // A range that runs past the end of the file is a failure, not a partly filled buffer.
    const bool ok = accessor.ReadAt(position, size, buffer, &read) && read == size;
    accessor.Close();
    return ok;
}

void SetCurrentDirectory(const core::string& path)
{
    // The root returns the previous text, which is dropped here; an overlong path leaves the
    // directory unchanged.
    FileSystemRootInstance().SetCurrentDirectory(path.c_str());
}

void ResetCurrentDirectory()
{
    FileSystemRootInstance().SetCurrentDirectory("");
}
