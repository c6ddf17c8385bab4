/*
 * Keeps two host-configured directory paths as heap copies behind one mutex. Setters swap in a new
 * block and getters return a string built from the current one, with null standing for an unset
 * path.
 */
#include "Runtime/Foundation/Utilities/FileSystemApplicationPaths.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include <cstring>

namespace
{
// Plain blocks rather than string objects, so nothing has to be destroyed at exit.
char* g_BundlePath = nullptr;
char* g_LibraryDirectory = nullptr;

RecursiveMutex& PathsMutex()
{
    static RecursiveMutex mutex;
    return mutex;
}

// The slot comes by reference so that its pointer is read under the lock; a pointer fetched
// earlier could be freed by Store before the text is copied.
core::string Read(char* const& slot)
{
    RecursiveMutex::AutoLock lock(PathsMutex());
    return slot != nullptr ? core::string(slot, kMemString) : core::string(kMemString);
}

void Store(char*& slot, const core::string& path)
{
    char* copy = nullptr;
    if (!path.empty())
    {
        copy = static_cast<char*>(VELMO_MALLOC(kMemString, path.size() + 1));
        memcpy(copy, path.c_str(), path.size() + 1);
    }
    char* previous;
    {
        RecursiveMutex::AutoLock lock(PathsMutex());
        previous = slot;
        slot = copy;
    }
    // Readers finish copying before they release the lock, so after the swap none can still be
    // using the old block.
    if (previous != nullptr)
        VELMO_FREE(kMemString, previous);
}
} // namespace

core::string GetApplicationBundlePath()
{
    return Read(g_BundlePath);
}

core::string GetApplicationLibraryDirectory()
{
    return Read(g_LibraryDirectory);
}

void SetApplicationBundlePath(const core::string& path)
{
    Store(g_BundlePath, path);
}

void SetApplicationLibraryDirectory(const core::string& path)
{
    Store(g_LibraryDirectory, path);
}
