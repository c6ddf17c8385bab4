/*
 * Turns a GI data key into a file name and opens that file. The key's hash gives a relative name,
 * which is joined to a data folder and resolved to an absolute path. OpenGIFile tries that path
 * first and, for archive folders, a second folder with the same relative name.
 */
#include "Runtime/GI/Enlighten/GIFilePaths.h"
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"

// Both -1 and 5 map to "neo". An unlisted value gives "nil" rather than null, so the result can be
// appended to an extension unchecked.
const char* SolverTypeName(int solverType)
{
    switch (solverType)
    {
        case -1:
        case 5:
            return "neo";
        case 0:
            return "ref";
        case 1:
            return "sse";
        default:
            return "nil";
    }
}

core::string GIFileRelativePath(const Hash128& key, const core::string& extension)
{
    const core::string hex = HashToHexString(key);
    core::string name(hex.c_str(), size_t{2});
    name += "/";
    name += hex;
    name += ".";
    name += extension;
    return name;
}

core::string GIFileFullPath(const core::string& folder, const core::string& relativeName)
{
    // Paths a mounted file system claims come back unchanged; the others become absolute local paths.
    return ResolveAbsolutePath(JoinPaths(folder, relativeName));
}

bool OpenGIFile(FileAccessor& file, const core::string& folder, const core::string& relativeName, bool quiet)
{
    if (file.OpenPath(GIFileFullPath(folder, relativeName).c_str(), kFileOpenRead))
        return true;
    static const char kArchivePrefix[] = "archive:/";
    // The array size includes the terminating zero; subtracting one compares just the nine
    // characters of the prefix.
    if (std::strncmp(folder.c_str(), kArchivePrefix, sizeof kArchivePrefix - 1) == 0)
    {
        // For example, "archive:/data/a/b" is retried as "archive:/data/Lightmaps".
        const core::string lightmaps = JoinPaths(ParentDirectory(ParentDirectory(folder)), "Lightmaps");
        if (file.OpenPath(GIFileFullPath(lightmaps, relativeName).c_str(), kFileOpenRead))
            return true;
    }
    if (!quiet)
        VELMO_LOG_ERROR_FORMAT("Failed opening GI file: '%s'.\n", relativeName.c_str());
    return false;
}
