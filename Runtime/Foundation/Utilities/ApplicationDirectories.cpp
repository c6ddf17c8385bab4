/*
 * Keeps two process-wide paths as heap-allocated C strings: setters swap in a fresh copy and
 * getters build a string from the current one, under one shared mutex.
 */
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include <cstring>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/Mutex.h"

namespace
{
// Plain terminated blocks rather than string objects: nothing of this has to be destroyed at exit,
// after the memory manager may already be gone.
struct DirectoryValues
{
    char* documents = nullptr;
    char* caches = nullptr;
};

DirectoryValues g_Directories;

RecursiveMutex& DirectoriesMutex()
{
    static RecursiveMutex mutex;
    return mutex;
}

// The slot comes by reference so its pointer is read under the lock; passed by value, StoreValue
// could free it first.
core::string ReadValue(char* const& slot)
{
    RecursiveMutex::AutoLock lock(DirectoriesMutex());
    return slot != nullptr ? core::string(slot, kMemString) : core::string(kMemString);
}

void StoreValue(char*& slot, const core::string& path)
{
    // Stays null for an empty path, so the swap below clears the slot.
    char* copy = nullptr;
    if (!path.empty())
    {
        copy = static_cast<char*>(VELMO_MALLOC(kMemString, path.size() + 1));
        // Out of memory: the previous value stays in place.
        if (copy == nullptr)
            return;
        memcpy(copy, path.c_str(), path.size() + 1);
    }
    char* previous;
    {
        RecursiveMutex::AutoLock lock(DirectoriesMutex());
        previous = slot;
        slot = copy;
    }
    // Freed outside the lock, which covers just the pointer swap.
    if (previous != nullptr)
        VELMO_FREE(kMemString, previous);
}
} // namespace

core::string GetDocumentsDirectory()
{
    return ReadValue(g_Directories.documents);
}

core::string GetCachesDirectory()
{
    return ReadValue(g_Directories.caches);
}

void SetDocumentsDirectory(const core::string& path)
{
    StoreValue(g_Directories.documents, path);
}

void SetCachesDirectory(const core::string& path)
{
    StoreValue(g_Directories.caches, path);
}
