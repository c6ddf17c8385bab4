#include "Classes/ExecutableFolder.h"

#include <climits>
#include <unistd.h>

std::string ExecutableFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::string();
    const std::string executable(path, size_t(length));
    const size_t slash = executable.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : executable.substr(0, slash);
}

std::string DefaultBundleBesideExecutable()
{
    const std::string folder = ExecutableFolder();
    if (folder.empty())
        return "VelmoPlayer.app";
    return (folder == "/" ? std::string() : folder) + "/VelmoPlayer.app";
}
