// System.String's internal calls: allocation of a string to be filled, splitting at separator characters, and the
// constructor call that must never be reached.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstdint>

namespace corvan::icalls::mscorlib::System
{
class String
{
public:
    // Split option bit 0: pieces that would be empty are left out.
    static constexpr int32_t kRemoveEmptyEntries = 1;

    // `length` zero units and the terminating zero; 0 gives the shared empty string, a negative length raises
    // System.OverflowException.
    static ManagedStringHeader* NewOfLength(int32_t length);
    // At most `count` pieces of `string` between the units of `separators` (a `char` array; null or empty: none);
    // the last piece holds the rest of the string. A string with nothing to split comes back as the very same
    // object. A negative count raises System.ArgumentException ("count").
    static ManagedArrayHeader* SplitByChars(ManagedStringHeader* string, ManagedArrayHeader* separators, int32_t count,
                                            int32_t options);
    // Every string constructor is redirected to String.CreateString, so the constructor's own call never runs.
    [[noreturn]] static void RedirectToCreateString(ManagedStringHeader* string);
};
} // namespace corvan::icalls::mscorlib::System
