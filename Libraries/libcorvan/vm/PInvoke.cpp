/*
 * Turns a wrapper's library and entry-point names into a function address. A built-in replacement
 * is asked for first and wins without any library being opened; otherwise the library is opened
 * and the same query is looked up in it. A failure of either step raises a managed exception
 * naming what was sought.
 */
#include "Libraries/libcorvan/vm/PInvoke.h"

#include "Libraries/libcorvan/os/OsNativeLibrary.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/NativeLibraries.h"

#include <cstring>
#include <string>

namespace corvan::vm
{
namespace
{
bool NameIs(const PInvokeArguments& arguments, const char* name)
{
    const size_t length = strlen(name);
    // The lengths must match before memcmp runs, which keeps it inside a name that has no
    // terminator; the match is whole and case-sensitive.
    return arguments.libraryName != nullptr && arguments.libraryNameLength == length &&
           memcmp(arguments.libraryName, name, length) == 0;
}

// The translated code is linked into the program, so these names mean the program's own symbols.
bool NamesTheProgram(const PInvokeArguments& arguments)
{
    return NameIs(arguments, "__InternalDynamic") || NameIs(arguments, "UserAssembly.dylib");
}

std::string Text(const char* characters, size_t length)
{
    // A std::string may not be built from a null pointer, so a null name becomes empty text in the
    // messages.
    return characters != nullptr ? std::string(characters, length) : std::string();
}
} // namespace

void* ResolvePInvokeEntry(const PInvokeArguments& arguments)
{
    // A null entry name goes in with length 0, whatever the length field holds.
    const os::OsEntryPointQuery query{arguments.entryPoint, arguments.entryPoint != nullptr ? arguments.entryPointLength : 0,
                                      arguments.charSet, arguments.noMangle};
    if (void* builtin = os::OsLibraryLoader::GetBuiltinReplacement(query))
        return builtin;

    // A null library name fails both name tests and reaches the loader as (nullptr, 0), the same
    // call that opens the program.
    void* library = NamesTheProgram(arguments)
                        ? LoadNativeLibrary(nullptr, 0)
                        : LoadNativeLibrary(arguments.libraryName,
                                            arguments.libraryName != nullptr ? arguments.libraryNameLength : 0);
    if (library == nullptr)
    {
        const std::string message = "Unable to load DLL '" + Text(arguments.libraryName, arguments.libraryNameLength) +
                                    "': The specified module could not be found.";
        RaiseManagedException(MakeDllNotFoundException(message.c_str()));
    }
    void* function = os::OsLibraryLoader::GetFunctionPointer(library, query);
    if (function == nullptr)
    {
        const std::string message = "Unable to find an entry point named '" +
                                    Text(arguments.entryPoint, arguments.entryPointLength) + "' in '" +
                                    Text(arguments.libraryName, arguments.libraryNameLength) + "'.";
        RaiseManagedException(MakeEntryPointNotFoundException(message.c_str()));
    }
    return function;
}
} // namespace corvan::vm
