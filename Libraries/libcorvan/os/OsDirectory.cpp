/*
 * Wraps the POSIX directory calls and reports failures as Win32 codes through the error parameter.
 * A listing works in two stages: names that match the pattern are gathered into a set, then each
 * becomes a full path that is kept or dropped by its attributes. The sets drop duplicates and give
 * the result its order.
 */
#include "Libraries/libcorvan/os/OsDirectory.h"

#include "Libraries/libcorvan/os/FileErrors.h"
#include "Libraries/libcorvan/os/OsFile.h"
#include "Libraries/libcorvan/os/Win32ErrorCodes.h"
#include "Libraries/libcorvan/utils/PathNames.h"
#include "Libraries/libcorvan/utils/Wildcard.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvan::os
{
namespace
{
bool ListMatching(const std::string& directory, const std::string& pattern, std::set<std::string>& names,
                  int32_t* error)
{
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr)
    {
        *error = FileErrorFromErrnoForPath(errno, directory);
        return false;
    }
    // An empty pattern matches nothing, yet the directory has been opened by now, so a missing one
    // is still reported.
    if (!pattern.empty())
    {
        const std::string compiled = utils::CollapseWildcards(pattern);
        while (const dirent* entry = readdir(listing))
        {
            if (utils::MatchWildcard(entry->d_name, compiled.c_str()))
                names.insert(entry->d_name);
        }
    }
    closedir(listing);
    return true;
}
} // namespace

std::string OsDirectory::GetCurrent(int32_t* error)
{
    // Room for 1024 bytes and the terminator; a longer path makes getcwd fail with ERANGE, which
    // maps to ERROR_GEN_FAILURE.
    char buffer[1025];
    if (getcwd(buffer, sizeof(buffer)) == nullptr)
    {
        *error = FileErrorFromErrno(errno);
        return std::string();
    }
    return std::string(buffer);
}

int OsDirectory::Create(const std::string& path, int32_t* error)
{
    // The process umask still narrows these permissions. Only the last component is created.
    if (mkdir(path.c_str(), 0777) != 0)
    {
        *error = FileErrorFromErrnoForPath(errno, path);
        return 0;
    }
    *error = ERROR_SUCCESS;
    return 1;
}

std::set<std::string> OsDirectory::GetFileSystemEntries(const std::string&, const std::string& pathWithPattern,
                                                        uint32_t attributes, uint32_t mask, int32_t* error)
{
    const std::string directory = pathWithPattern.empty() ? std::string(".") : utils::DirectoryName(pathWithPattern);
    const std::string pattern = utils::LastPathComponent(pathWithPattern);

    std::set<std::string> names;
    if (!ListMatching(directory, pattern, names, error))
        return {};
    // "*.*"-style patterns also find names without an extension.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0)
    {
        // For "*.*" this second pass searches for "*", which adds "README"; "a.txt", found by both
        // passes, stays in the set once.
        if (!ListMatching(directory, pattern.substr(0, pattern.size() - 2), names, error))
            return {};
    }

    std::set<std::string> paths;
    for (const std::string& name : names)
    {
        if (name == "." || name == "..")
            continue;
        std::string fullPath = directory + "/" + name;
        // Kept apart from the caller's error: an entry that vanished after the listing is skipped
        // without failing the whole call.
        int32_t attributeError = ERROR_SUCCESS;
        const uint32_t found = OsFile::GetFileAttributes(fullPath, &attributeError);
        if (found != kInvalidFileAttributes && (found & mask) == attributes)
            paths.insert(std::move(fullPath));
    }
    *error = ERROR_SUCCESS;
    return paths;
}
} // namespace corvan::os
