// The byte-level view of arrays that System.Buffer uses: an array's size in bytes and raw copies between arrays.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstdint>

namespace corvan::icalls::mscorlib::System
{
class ByteBlock
{
public:
    // Element count × element size; a null array raises System.ArgumentNullException ("array"), a size beyond an
    // `int` System.OverflowException.
    static int32_t TotalBytes(ManagedArrayHeader* array);
    // Copies `count` bytes between the arrays (the same array may overlap itself) and answers true; false when an
    // offset or the count is negative or a range does not lie inside its array.
    static bool Copy(ManagedArrayHeader* source, int32_t sourceOffset, ManagedArrayHeader* destination,
                     int32_t destinationOffset, int32_t count);
};
} // namespace corvan::icalls::mscorlib::System
