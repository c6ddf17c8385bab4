#include "Libraries/libcorvan/os/OsNativeLibrary.h"

#include "Libraries/libcorvan/os/OsEnvironment.h"

#include "Libraries/libcorvan/utils/CommandLineArguments.h"
#include "Libraries/libcorvan/utils/PathNames.h"

#include <dlfcn.h>
#include <mutex>
#include <set>
#include <string>

namespace corvan::os
{
namespace
{
struct Affix
{
    const char* prefix;
    const char* suffix;
};

constexpr Affix kAffixes[] = {
    {"", ".so"}, {"", ".dll"}, {"", ".dylib"}, {"", ".bundle"},
    {"lib", ".so"}, {"lib", ".dll"}, {"lib", ".dylib"}, {"lib", ".bundle"},
};

std::mutex s_LoadedLock;
std::set<void*>& LoadedLibraries()
{
    static std::set<void*> loaded;
    return loaded;
}

// The executable's directory, always absolute. A first argument without a directory ("velmo", found on PATH) or with
// a relative one names the current directory, not where the program lies, and a library planted there would be
// loaded ahead of the real one: such a path is replaced by the executable's real location, and when that is unknown
// only the system's search is used.
std::string ApplicationDirectory()
{
    const std::vector<utils::Utf16String>& arguments = utils::GetCommandLineArguments();
    if (arguments.empty())
        return std::string();
    const utils::Utf16String& first = arguments[0];
    std::string directory =
        utils::DirectoryName(utils::Utf16ToUtf8Counted(first.data(), static_cast<int64_t>(first.size())));
    if (!directory.empty() && directory[0] == '/')
        return directory;
    const std::string executable = OsEnvironment::GetExecutablePath();
    if (executable.empty() || executable[0] != '/')
        return std::string();
    return utils::DirectoryName(executable);
}

// The application directory first, then the system's own search.
void* OpenInApplicationDirectory(const std::string& directory, const std::string& name)
{
    // Without a known application directory there is nothing to try but the system search;
    // joining "" and the name would look in the file-system root.
    if (!directory.empty())
    {
        const std::string inDirectory = directory + "/" + name;
        if (void* handle = dlopen(inDirectory.c_str(), RTLD_LAZY))
            return handle;
    }
    return dlopen(name.c_str(), RTLD_LAZY);
}

void* OpenWithAffixes(const std::string& directory, const std::string& name)
{
    for (const Affix& affix : kAffixes)
    {
        if (void* handle = OpenInApplicationDirectory(directory, affix.prefix + name + affix.suffix))
            return handle;
    }
    return nullptr;
}

bool EndsWith(const std::string& text, const char* ending, size_t endingLength)
{
    return text.size() >= endingLength && text.compare(text.size() - endingLength, endingLength, ending) == 0;
}
} // namespace

void* OsLibraryLoader::LoadDynamicLibrary(const char* name, size_t length)
{
    if (name == nullptr || length == 0)
        return dlopen(nullptr, RTLD_LAZY);

    const std::string libraryName(name, length);
    const std::string directory = ApplicationDirectory();
    void* handle = OpenInApplicationDirectory(directory, libraryName);
    if (handle == nullptr)
        handle = OpenWithAffixes(directory, libraryName);
    if (handle == nullptr && EndsWith(libraryName, ".dll", 4))
        handle = OpenWithAffixes(directory, libraryName.substr(0, libraryName.size() - 4));
    if (handle == nullptr)
        return nullptr;

    std::lock_guard<std::mutex> guard(s_LoadedLock);
    if (!LoadedLibraries().insert(handle).second)
        dlclose(handle); // already recorded: keep one reference per recorded handle
    return handle;
}

void* OsLibraryLoader::GetFunctionPointer(void* handle, const OsEntryPointQuery& query)
{
    if (handle == nullptr || query.entryPoint == nullptr)
        return nullptr;
    const std::string entry(query.entryPoint, query.entryPointLength);
    if (query.noMangle)
        return dlsym(handle, entry.c_str());
    if (query.charSet == 1)
    {
        if (void* wide = dlsym(handle, (entry + "W").c_str()))
            return wide;
        return dlsym(handle, entry.c_str());
    }
    if (void* plain = dlsym(handle, entry.c_str()))
        return plain;
    return dlsym(handle, (entry + "A").c_str());
}

void OsLibraryLoader::CleanupLoadedLibraries()
{
    std::lock_guard<std::mutex> guard(s_LoadedLock);
    for (void* handle : LoadedLibraries())
        dlclose(handle);
    LoadedLibraries().clear();
}
} // namespace corvan::os
