// System.Threading.Mutex's calls: unnamed mutexes of the OS layer, owned through an os::MutexHandle.
#pragma once

struct ManagedStringHeader;

namespace corvan::os
{
class Handle;
class MutexHandle;
} // namespace corvan::os

namespace corvan::icalls::mscorlib::System::Threading
{
class Mutex
{
public:
    // Sets `created` to true first. Named mutexes do not exist: a name raises System.NotSupportedException.
    // Otherwise a new handle over a new mutex, locked by the caller when `initiallyOwned`.
    static os::MutexHandle* CreateMutex_internal(bool initiallyOwned, ManagedStringHeader* name, bool* created);
    // False when the handle is not a mutex or the caller does not hold it.
    static bool Unlock(os::Handle* handle);
};
} // namespace corvan::icalls::mscorlib::System::Threading
