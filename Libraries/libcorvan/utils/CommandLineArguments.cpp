/*
 * Keeps the process arguments as UTF-16 in one static state and works out the data directory on
 * request. The two argument getters read the vector without taking the lock, so they rely on no
 * setter running at the same time, and the reference handed out shows whatever is set later. The
 * setters and GetDataDirectory hold the lock.
 */
#include "Libraries/libcorvan/utils/CommandLineArguments.h"

#include "Libraries/libcorvan/os/OsEnvironment.h"
#include "Libraries/libcorvan/utils/PathNames.h"

#include <cstring>
#include <mutex>

namespace corvan::utils
{
namespace
{
struct ArgumentState
{
    std::mutex lock;
    std::vector<Utf16String> arguments;
    std::string dataDirectory;
    std::string fallbackDataDirectory;
};

ArgumentState& State()
{
    // Built on the first call, so code that runs during static initialisation still finds it
    // constructed.
    static ArgumentState state;
    return state;
}
} // namespace

void SetCommandLineArguments(int count, const char* const* arguments)
{
    ArgumentState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.arguments.clear();
    // Derived from the old first argument, so it goes with it; a directory set explicitly stays.
    state.fallbackDataDirectory.clear();
    for (int i = 0; i < count && arguments != nullptr; ++i)
    {
        // A null entry becomes empty text, which keeps later arguments at their index.
        const char* argument = arguments[i] != nullptr ? arguments[i] : "";
        state.arguments.push_back(Utf8ToUtf16(argument, strlen(argument)));
    }
}

const std::vector<Utf16String>& GetCommandLineArguments()
{
    return State().arguments;
}

int GetCommandLineArgumentCount()
{
    return static_cast<int>(State().arguments.size());
}

void SetDataDirectory(const std::string& path)
{
    ArgumentState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.dataDirectory = path;
}

std::string GetDataDirectory()
{
    ArgumentState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.dataDirectory.empty())
        return state.dataDirectory;
    const std::string executable = os::OsEnvironment::GetExecutablePath();
    if (!executable.empty())
        return DirectoryName(executable) + "/Data";
    // Worked out once and kept until the arguments are set again: "/a/b/app" gives "/a/b", with no
    // "/Data" added.
    if (state.fallbackDataDirectory.empty() && !state.arguments.empty())
        state.fallbackDataDirectory = DirectoryName(Utf16ToUtf8Counted(state.arguments[0].data(),
                                                                       static_cast<int64_t>(state.arguments[0].size())));
    return state.fallbackDataDirectory;
}
} // namespace corvan::utils
