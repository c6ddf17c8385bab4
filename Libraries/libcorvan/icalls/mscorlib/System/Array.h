// System.Array's internal calls: rank and bounds, clearing, cloning, creation with bounds, element access through
// boxed values and the fast range copy.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"

#include <cstdint>

namespace corvan::icalls::mscorlib::System
{
class Array
{
public:
    static int32_t RankOf(ManagedArrayHeader* array);
    // A dimension outside 0 to rank - 1 raises System.IndexOutOfRangeException.
    static int32_t DimensionLength(ManagedArrayHeader* array, int32_t dimension);
    static int32_t DimensionLowerBound(ManagedArrayHeader* array, int32_t dimension);
    // Zeroes `count` elements from element `index`; a range outside the array raises System.IndexOutOfRangeException.
    static void ZeroRange(ManagedArrayHeader* array, int32_t index, int32_t count);
    // A new array of the same class, lengths and lower bounds holding a byte copy of the elements.
    static ManagedArrayHeader* Duplicate(ManagedArrayHeader* array);
    // An array of `elementType` with one dimension per entry of `lengths` (`int` vectors; `lowerBounds` may be
    // null). A missing array class raises System.InvalidOperationException.
    static ManagedArrayHeader* CreateWithBounds(ReflectionTypeObject* elementType, ManagedArrayHeader* lengths,
                                                ManagedArrayHeader* lowerBounds);

    // The element at the indices (one per dimension, each within its dimension's bounds) or at the position in
    // row-major order; boxed for a value-type element.
    static CorvanObject* ReadAt(ManagedArrayHeader* array, ManagedArrayHeader* indices);
    static CorvanObject* ReadAtPosition(ManagedArrayHeader* array, int32_t position);
    // Stores the value, unboxed for a value-type element and widened between primitive types; a value that does
    // not fit raises System.InvalidCastException or System.ArgumentException ("not a widening conversion").
    static void WriteAt(ManagedArrayHeader* array, CorvanObject* value, ManagedArrayHeader* indices);
    static void WriteAtPosition(ManagedArrayHeader* array, CorvanObject* value, int32_t position);

    // Copies `count` elements between two zero-based vectors (the ranges may overlap) and answers true; false asks
    // the class library to copy element by element. A source element that cannot be cast down to the destination's
    // element class raises System.InvalidCastException before anything is copied.
    static bool CopyRangeFast(ManagedArrayHeader* source, int32_t sourceIndex, ManagedArrayHeader* destination,
                              int32_t destinationIndex, int32_t count);
};
} // namespace corvan::icalls::mscorlib::System
