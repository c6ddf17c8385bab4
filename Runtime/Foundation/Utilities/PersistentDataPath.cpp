/*
 * Both paths are a platform directory passed through one helper, so a caller gets either a
 * directory that exists or an empty string.
 */
#include "Runtime/Foundation/Utilities/PersistentDataPath.h"
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Foundation/Utilities/DirectoryUtility.h"

namespace
{
core::string EnsureDirectory(const core::string& directory)
{
    if (directory.empty())
        return core::string();
    // Creation is attempted only when the directory is not there yet.
    if (!DirectoryExistsAt(directory) && !CreateDirectoryRecursive(directory))
        return core::string();
    return directory;
}
} // namespace

core::string ComputePersistentDataPath()
{
    return EnsureDirectory(GetDocumentsDirectory());
}

core::string ComputeTemporaryCachePath()
{
    return EnsureDirectory(GetCachesDirectory());
}
