// The inline checks of generated code: null references and array indexes. Each is one compare on the common path;
// the failure is a cold out-of-line raise.
#pragma once

#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <type_traits>

namespace corvan::vm
{
// The reference itself, or System.NullReferenceException when it is null: wraps the dereference it guards.
template <typename T>
inline T* CodegenNullCheck(T* reference)
{
    if (__builtin_expect(reference == nullptr, 0))
        RaiseNullReferenceException();
    return reference;
}

// System.IndexOutOfRangeException unless 0 <= index < length. The compare is unsigned at the index's own width, so a
// negative index fails as out of range without a second test, and a 64-bit index is never cut to 32 bits first.
template <typename Index>
inline void CheckArrayIndex(const ManagedArrayHeader* array, Index index)
{
    static_assert(std::is_integral_v<Index>, "array indexes are integers");
    // Conversion to an unsigned type is modulo its width: -1 becomes the largest value, which no length reaches.
    using Unsigned = std::conditional_t<(sizeof(Index) > sizeof(uint32_t)), uint64_t, uint32_t>;
    if (__builtin_expect(static_cast<Unsigned>(index) >= array->max_length, 0))
        CodegenRaiseIndexOutOfRange();
}
} // namespace corvan::vm
