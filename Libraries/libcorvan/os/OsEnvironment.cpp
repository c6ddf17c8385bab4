/*
 * Answers environment and system queries from libc, the kernel and /proc. Only the home directory
 * is cached; the other queries ask the system anew on each call.
 */
#include "Libraries/libcorvan/os/OsEnvironment.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/utsname.h>
#include <unistd.h>

extern char** environ;

namespace corvan::os
{
int OsEnvironment::GetProcessorCount()
{
    return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}

std::string OsEnvironment::GetOsVersion()
{
    utsname name;
    if (uname(&name) != 0)
        return "0.0.0.0";
    return name.release;
}

std::string OsEnvironment::GetVariable(const std::string& name)
{
    const char* value = getenv(name.c_str());
    return value != nullptr ? std::string(value) : std::string();
}

void OsEnvironment::SetVariable(const std::string& name, const std::string& value)
{
    // An empty value and an unset variable look the same to GetVariable, so removal loses nothing
    // there.
    if (value.empty())
        unsetenv(name.c_str());
    else
        setenv(name.c_str(), value.c_str(), 1);
}

std::vector<std::string> OsEnvironment::GetVariableNames()
{
    std::vector<std::string> names;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    {
        const char* equals = strchr(*entry, '=');
        // Entries without '=' have no name to report and are skipped.
        if (equals != nullptr)
            names.emplace_back(*entry, static_cast<size_t>(equals - *entry));
    }
    return names;
}

std::string OsEnvironment::GetHomeDirectory()
{
    // Racing first calls would write the same string at once; the lock keeps the cache sound.
    static std::mutex lock;
    static std::string cached;
    std::lock_guard<std::mutex> guard(lock);
    if (!cached.empty())
        return cached;
    const char* home = getenv("HOME");
    // The fallback is not cached, so a HOME set later is still picked up; once a real value is
    // cached, later changes go unseen.
    if (home == nullptr || home[0] == '\0')
        return "/";
    cached = home;
    return cached;
}

std::string OsEnvironment::GetExecutablePath()
{
    std::string path(1024, '\0');
    for (;;)
    {
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0)
            return std::string();
        // readlink cuts long targets silently and adds no terminator. A result that fills the
        // buffer, such as 1024 of 1024 bytes, may be cut, so the size doubles and the read is
        // repeated.
        if (static_cast<size_t>(length) < path.size())
        {
            path.resize(static_cast<size_t>(length));
            return path;
        }
        path.resize(path.size() * 2);
    }
}
} // namespace corvan::os
