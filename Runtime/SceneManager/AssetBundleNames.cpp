/*
 * Builds the archive path from the leading characters of a bundle file's name, compared
 * case-sensitively; a name that matches no known start gives an empty prefix, and the path is then
 * just "archive:/".
 */
#include "Runtime/SceneManager/AssetBundleNames.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include <cstring>

namespace
{
bool StartsWith(const core::string& text, const char* prefix)
{
    return strncmp(text.c_str(), prefix, strlen(prefix)) == 0;
}
}  // namespace

core::string ArchiveMountPrefix(const core::string& fileName)
{
    if (StartsWith(fileName, "CustomAssetBundle") || StartsWith(fileName, "CAB"))
    {
        core::string prefix = fileName;
        prefix.append("/");
        return prefix;
    }
    if (StartsWith(fileName, "BuildPlayer"))
    {
        // "BuildPlayer-Level1.sharedAssets" gives "BuildPlayer-Level1/", so files that differ in
        // the extension alone share one mount directory.
        core::string prefix = StripPathExtension(LastPathComponent(fileName));
        prefix.append("/");
        return prefix;
    }
    return core::string();
}

core::string ArchiveMountPath(const core::string& fileName)
{
    core::string path("archive:/");
    path.append(ArchiveMountPrefix(fileName));
    return path;
}
