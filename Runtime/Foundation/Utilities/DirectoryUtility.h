// Directory operations over the virtual file system: existence, creation (one level or the whole
// chain), deletion and listing.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/StlAllocator.h"

typedef std::set<core::string, std::less<core::string>, stl_allocator<core::string, kMemSTL>> PathSet;

enum EnumerateDirectoryMode
{
    kEnumerateRelativeToCurrentDirectory = 0,  // the current directory removed from the front
    kEnumerateRelativeToPrefix = 1,            // the given prefix removed from the front
    kEnumerateFullPaths = 2,
};

bool DirectoryExistsAt(const core::string& path);
// An existing path gives whether it is a directory; otherwise the directory (and, when recursive,
// every missing parent) is created.
bool CreateDirectory(const core::string& path, bool recursive);
// Prints "CreateDirectory '...' failed: ..." to the console when creation fails.
bool CreateSingleDirectory(const core::string& path);
// Creates every missing level from the top down; false when a file stands where a directory must go.
bool CreateDirectoryRecursive(const core::string& path);
bool DeletePathRecursively(const core::string& path);
// The directory's entries (not recursive, filtered as the enumeration filter bits say) go into out.
bool EnumerateDirectory(const core::string& path, uint32_t filter, PathSet& out, EnumerateDirectoryMode mode,
                        const core::string& prefix = core::string());
bool EnumerateDirectory(const core::string& path, PathSet& out, EnumerateDirectoryMode mode, const core::string& prefix = core::string());
