/*
 * Turns engine paths into absolute ones and passes them to the file system root or to a path entry
 * that answers for one path. Creation first checks what already stands at the path, then makes
 * either one level or, by recursing on the parent, the whole chain. Listing copies the found paths
 * into a sorted set after cutting off the front the caller does not want.
 */
#include "Runtime/Foundation/Utilities/DirectoryUtility.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

bool DirectoryExistsAt(const core::string& path)
{
    if (path.empty())
        return false;
    FilePathEntry entry(ResolveAbsolutePath(path).c_str());
    return entry.DirectoryExists();
}

bool CreateDirectory(const core::string& path, bool recursive)
{
    if (PathExists(path))
        return DirectoryExistsAt(path);
    return recursive ? CreateDirectoryRecursive(path) : CreateSingleDirectory(path);
}

bool CreateSingleDirectory(const core::string& path)
{
    const core::string absolute = ResolveAbsolutePath(path);
    FilePathEntry entry(absolute.c_str());
    // Something already at the path decides the answer: a directory counts as success, a file as
    // failure.
    if (entry.CheckAccess())
        return entry.IsDirectory();
    if (entry.CreateDirectory())
        return true;
    FileSystemRoot& root = FileSystemRootInstance();
    ConsolePrintf("CreateDirectory '%s' failed: %s (current dir: %s)\n", absolute.c_str(), root.GetLastErrorText().c_str(),
                  root.GetCurrentDirectory().c_str());
    return false;
}

bool CreateDirectoryRecursive(const core::string& path)
{
    if (path.empty())
        return CreateSingleDirectory(path);
    if (DirectoryExistsAt(path))
        return true;
    // With only "a" present, "a/b/c" first recurses on "a/b", which creates "b" under "a"; the
    // second call then finds the parent and creates "c".
    const core::string parent = ParentDirectory(path);
    if (DirectoryExistsAt(parent))
        return FileExistsAt(path) ? false : CreateSingleDirectory(path);
    // A single relative component has the current directory as its parent: create it there rather
    // than report success with nothing made.
    if (parent.empty())
        return FileExistsAt(path) ? false : CreateSingleDirectory(path);
    if (!CreateDirectoryRecursive(parent))
        return false;
    return CreateDirectoryRecursive(path);
}

bool DeletePathRecursively(const core::string& path)
{
    return FileSystemRootInstance().Delete(ResolveAbsolutePath(path).c_str(), true);
}

bool EnumerateDirectory(const core::string& path, uint32_t filter, PathSet& out, EnumerateDirectoryMode mode, const core::string& prefix)
{
    FileSystemRoot& root = FileSystemRootInstance();
    const core::string absolute = ResolveAbsolutePath(path);
    dynamic_array<FileEntryInfo> entries(kMemFile);
    root.Enumerate(absolute.c_str(), entries, false, filter);

    const core::string currentDirectory = root.GetCurrentDirectory();
    for (const FileEntryInfo& info : entries)
    {
        // SkipPathPrefix yields a pointer used in place of the entry's own text, so the string is
        // built only once, at the insert.
        const char* text = info.path;
        if (mode == kEnumerateRelativeToCurrentDirectory)
            text = SkipPathPrefix(text, currentDirectory.c_str(), currentDirectory.size(), true);
        else if (mode == kEnumerateRelativeToPrefix)
            text = SkipPathPrefix(text, prefix.c_str(), prefix.size(), true);
        // The set is not cleared first, so several listings can be gathered in it; equal paths
        // merge.
        out.insert(core::string(text));
    }
    return true;
}

bool EnumerateDirectory(const core::string& path, PathSet& out, EnumerateDirectoryMode mode, const core::string& prefix)
{
    return EnumerateDirectory(path, 0, out, mode, prefix);
}
