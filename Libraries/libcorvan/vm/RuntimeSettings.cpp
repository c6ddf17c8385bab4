/*
 * Keeps three process-wide settings behind setter and getter pairs. The two strings are read and
 * written without a lock, so their setters must not run while another thread reads them; the
 * policy is atomic.
 */
#include "Libraries/libcorvan/vm/RuntimeSettings.h"

#include "Libraries/libcorvan/utils/CommandLineArguments.h"

#include <atomic>

namespace corvan::vm
{
namespace
{
// Set on the main thread before start-up and only read afterwards.
std::string& ConfigDirectory()
{
    // Constructed on the first call, so even a caller running during static initialisation gets a
    // usable string.
    static std::string directory;
    return directory;
}

std::string& FrameworkVersion()
{
    static std::string version;
    return version;
}

std::atomic<int32_t> s_UnhandledExceptionPolicy{0};
} // namespace

void SetConfigDirectory(const char* path)
{
    // Null clears the setting, after which GetConfigDirectory falls back to the data directory.
    ConfigDirectory() = path == nullptr ? "" : path;
}

std::string GetConfigDirectory()
{
    if (!ConfigDirectory().empty())
        return ConfigDirectory();
    return utils::GetDataDirectory() + "/etc";
}

void SetFrameworkVersion(const char* version)
{
    FrameworkVersion() = version == nullptr ? "" : version;
}

std::string GetFrameworkVersion()
{
    return FrameworkVersion();
}

void SetUnhandledExceptionPolicy(int32_t policy)
{
    // Relaxed order is enough, since no other data is published through this value.
    s_UnhandledExceptionPolicy.store(policy, std::memory_order_relaxed);
}

int32_t GetUnhandledExceptionPolicy()
{
    return s_UnhandledExceptionPolicy.load(std::memory_order_relaxed);
}
} // namespace corvan::vm
