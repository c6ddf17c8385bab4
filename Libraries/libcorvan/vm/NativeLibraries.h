// Loading a native library by name for platform invoke.
#pragma once

#include <cstddef>

namespace corvan::vm
{
// The name (not necessarily NUL-terminated) goes unchanged to the OS layer, which tries its own name variants and
// search; an empty name opens the program itself. Null when nothing opens.
void* LoadNativeLibrary(const char* name, size_t length);
} // namespace corvan::vm
