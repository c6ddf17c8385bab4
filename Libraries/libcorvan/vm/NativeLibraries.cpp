/*
 * Passes name and length to the OS loader and returns its answer.
 */
#include "Libraries/libcorvan/vm/NativeLibraries.h"

#include "Libraries/libcorvan/os/OsNativeLibrary.h"

namespace corvan::vm
{
void* LoadNativeLibrary(const char* name, size_t length)
{
    return os::OsLibraryLoader::LoadDynamicLibrary(name, length);
}
} // namespace corvan::vm
