/*
 * Adds two things to the POSIX handler: the folders configured by the host, and a way to keep
 * files out of the device backup. SetFileFlags turns a mask and flags into one call to
 * SetExclusion or RemoveExclusion. Both try the extended attribute first and turn to the in-memory
 * list only when the file system refuses attributes, and IsExcludedFromBackup asks the two stores
 * in that same order. m_RecordMutex guards the list.
 */
#include "Runtime/Foundation/Utilities/FileSystemLocaliPhone.h"
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Foundation/Utilities/FileSystemApplicationPaths.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include <cerrno>
#include <cstring>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
// Only these two codes lead to the in-memory list; another error, such as ENOENT for a missing
// file, stays a failure.
bool AttributesRefused(int error)
{
    return error == ENOTSUP || error == EOPNOTSUPP;
}
} // namespace

LocalFileSystemiPhone::LocalFileSystemiPhone() : m_RecordedExclusions(kMemFile), m_ForceRecord(false) {}

LocalFileSystemiPhone::~LocalFileSystemiPhone() = default;

bool LocalFileSystemiPhone::SetFileFlags(FilePathEntry& entry, uint32_t mask, uint32_t flags)
{
    if ((mask & kFileFlagBackupExclusionMask) == 0)
        return true;
    // Mask 1 with flags 0 ends here and leaves an existing exclusion in place, while mask 8 with
    // flags 0 goes on to remove it.
    if ((mask & kFileFlagExcludeFromBackupAlt) == 0 && (flags & kFileFlagBackupExclusionMask) == 0)
        return true;
    const core::string path = ToAbsolutePath(entry.GetPath());
    if (flags & kFileFlagBackupExclusionMask)
        return SetExclusion(path.c_str());
    return RemoveExclusion(path.c_str());
}

core::string LocalFileSystemiPhone::GetApplicationPath()
{
    return GetApplicationBundlePath();
}

core::string LocalFileSystemiPhone::GetApplicationContentsPath()
{
    return GetApplicationPath();
}

core::string LocalFileSystemiPhone::GetUserAppCacheFolder()
{
    return GetCachesDirectory();
}

core::string LocalFileSystemiPhone::GetUserAppDataFolder()
{
    return GetApplicationLibraryDirectory();
}

bool LocalFileSystemiPhone::SetExclusion(const char* path)
{
    if (!m_ForceRecord)
    {
        const char value = 1;
        if (setxattr(path, kBackupExclusionAttribute, &value, 1, 0) == 0)
            return true;
        if (!AttributesRefused(errno))
            return false;
    }
    return RecordExclusion(path);
}

bool LocalFileSystemiPhone::RemoveExclusion(const char* path)
{
    if (!m_ForceRecord)
    {
        if (removexattr(path, kBackupExclusionAttribute) == 0)
        {
            // An earlier refusal may have left a record too; if it stayed, IsExcludedFromBackup
            // would still answer true. Finding none is normal, so the result is ignored.
            EraseRecordedExclusion(path);
            return true;
        }
        if (!AttributesRefused(errno))
            return false;
    }
    return EraseRecordedExclusion(path);
}

bool LocalFileSystemiPhone::RecordExclusion(const char* path)
{
    // Only an existing file can be excluded, as with the attribute.
    if (access(path, F_OK) != 0)
        return false;
    // IsRecorded locks the same mutex again below, which works because it is recursive.
    RecursiveMutex::AutoLock lock(m_RecordMutex);
    // A path is listed once at most, which lets EraseRecordedExclusion stop at its first match.
    if (!IsRecorded(path))
        m_RecordedExclusions.push_back(core::string(path, kMemFile));
    return IsRecorded(path);
}

bool LocalFileSystemiPhone::EraseRecordedExclusion(const char* path)
{
    RecursiveMutex::AutoLock lock(m_RecordMutex);
    for (size_t i = 0; i < m_RecordedExclusions.size(); ++i)
    {
        if (m_RecordedExclusions[i] == path)
        {
            m_RecordedExclusions.erase(m_RecordedExclusions.begin() + i);
            return true;
        }
    }
    return false;
}

bool LocalFileSystemiPhone::IsRecorded(const char* path)
{
    RecursiveMutex::AutoLock lock(m_RecordMutex);
    for (const core::string& recorded : m_RecordedExclusions)
        if (recorded == path)
            return true;
    return false;
}

bool LocalFileSystemiPhone::IsExcludedFromBackup(FilePathEntry& entry)
{
    const core::string path = ToAbsolutePath(entry.GetPath());
    char value = 0;
    // A missing attribute gives -1 rather than a length of 1, and the list then decides.
    if (!m_ForceRecord && getxattr(path.c_str(), kBackupExclusionAttribute, &value, 1) == 1 && value == 1)
        return true;
    return IsRecorded(path.c_str());
}
