// FileObjectRef: an object stored in a serialized file, named by the file's index and the
// object's local identifier in it.
#pragma once
#include <cstdint>

struct FileObjectRef
{
    int32_t fileIndex = 0;
    int64_t localIdentifier = 0;
};
