// Byte arrays of the core library's System.Byte made from and read back as text, for the tests of calls that move
// bytes through managed arrays.
#pragma once

#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <cstring>
#include <string>

namespace corvan::icalls::testing
{
inline ManagedArrayHeader* ByteArrayOf(const std::string& contents)
{
    ManagedArrayHeader* array = vm::NewVectorOf(vm::CoreClasses().byte_class, static_cast<int64_t>(contents.size()));
    memcpy(vm::ArrayFirstElement(array), contents.data(), contents.size());
    return array;
}

inline std::string ByteArrayText(ManagedArrayHeader* array)
{
    return std::string(static_cast<const char*>(vm::ArrayFirstElement(array)), array->max_length);
}
} // namespace corvan::icalls::testing
