// Loading native libraries by name with the platform-invoke search rules, and finding their entries.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvan::os
{
// What a platform-invoke declaration says about its entry point.
struct OsEntryPointQuery
{
    const char* entryPoint;
    size_t entryPointLength; // the name need not be NUL-terminated
    int32_t charSet;         // 1: wide ("W" variant first); otherwise plain first, then "A"
    bool noMangle;           // exactly the name
};

class OsLibraryLoader
{
public:
    // Empty name: the program itself (not recorded). Otherwise the application directory and the
    // system search path, with the affix table, then without a ".dll" ending. Null when nothing opens.
    static void* LoadDynamicLibrary(const char* name, size_t length);
    static void* GetFunctionPointer(void* handle, const OsEntryPointQuery& query);
    // This platform maps no entry to a built-in function.
    static void* GetBuiltinReplacement(const OsEntryPointQuery&) { return nullptr; }
    static void CleanupLoadedLibraries();
};
} // namespace corvan::os
