/*
 * Builds the set of application folders from one root and hands a set to the runtime's path
 * settings. Building changes nothing by itself; the folders take effect when the result is passed
 * to ApplyHostApplicationPaths.
 */
#include "Platform/Host/HostApplicationPaths.h"
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Foundation/Utilities/FileSystemApplicationPaths.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"

void ApplyHostApplicationPaths(const HostApplicationPaths& paths)
{
    SetApplicationBundlePath(paths.bundle);
    SetApplicationLibraryDirectory(paths.library);
    SetCachesDirectory(paths.caches);
    SetDocumentsDirectory(paths.documents);
}

HostApplicationPaths HostApplicationPathsUnder(const core::string& root)
{
    HostApplicationPaths paths;
    paths.bundle = JoinPaths(root, "App.bundle");
    paths.library = JoinPaths(root, "Library");
    // Built on the library path, which must therefore be filled in first.
    paths.caches = JoinPaths(paths.library, "Caches");
    paths.documents = JoinPaths(root, "Documents");
    return paths;
}
