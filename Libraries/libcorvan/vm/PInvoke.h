// Resolving the native target of a platform-invoke wrapper by library and entry-point name.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvan::vm
{
// What each generated wrapper builds on its stack. Only the names, the character set and the no-mangle flag take
// part in the look-up.
struct PInvokeArguments
{
    const char* libraryName;  // need not be NUL-terminated
    size_t libraryNameLength;
    const char* entryPoint;   // need not be NUL-terminated
    size_t entryPointLength;
    int32_t callingConvention;
    int32_t charSet;
    int32_t argumentBytes;
    bool noMangle;
};

// The entry's address; the caller caches it. Raises System.DllNotFoundException when the library does not open and
// System.EntryPointNotFoundException when it has no such entry. "__InternalDynamic" and "UserAssembly.dylib" name
// the program itself. Nothing is kept on failure, so a later call tries again.
void* ResolvePInvokeEntry(const PInvokeArguments& arguments);
} // namespace corvan::vm
