// What generated custom-attribute generators receive and call: the record of allocated attribute objects of one
// attribute index, and the constructor arguments that are objects (texts and System.Type objects).
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstdint>

// One allocated, not yet constructed object per attribute of its index, in range order. The generator runs their
// constructors. The object array is collector-scanned fixed memory.
struct CustomAttributeCacheRecord
{
    int32_t count;
    CorvanObject** attributes;
};

namespace corvan::vm
{
// A new managed string of the UTF-8 bytes.
ManagedStringHeader* AttributeStringArgument(const char* utf8, int32_t length);
// The System.Type object of a type (an index of the type-descriptor table); System.TypeLoadException when the
// index names no type.
CorvanObject* AttributeTypeArgument(int32_t typeIndex);
} // namespace corvan::vm
