// Checked arithmetic and conversions of generated code (`add.ovf`, `conv.ovf.*`): the result, or
// System.OverflowException "Arithmetic operation resulted in an overflow." when it does not fit.
#pragma once

#include "Libraries/libcorvan/vm/Exceptions.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace corvan::vm
{
template <typename T>
inline T CheckedAdd(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    T result;
    if (__builtin_expect(__builtin_add_overflow(a, b, &result), 0))
        RaiseOverflowException();
    return result;
}

template <typename T>
inline T CheckedSubtract(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    T result;
    if (__builtin_expect(__builtin_sub_overflow(a, b, &result), 0))
        RaiseOverflowException();
    return result;
}

template <typename T>
inline T CheckedMultiply(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    T result;
    if (__builtin_expect(__builtin_mul_overflow(a, b, &result), 0))
        RaiseOverflowException();
    return result;
}

// `conv.ovf.<To>` from an integer or a floating value. A floating value is truncated toward zero first; NaN never
// fits.
template <typename To, typename From>
inline To CheckedConvert(From value)
{
    static_assert(std::is_integral_v<To>);
    if constexpr (std::is_integral_v<From>)
    {
        To result;
        if (__builtin_expect(__builtin_add_overflow(value, From{0}, &result), 0))
            RaiseOverflowException();
        return result;
    }
    else
    {
        static_assert(std::is_floating_point_v<From>);
        const long double truncated = std::trunc(static_cast<long double>(value));
        // Both limits are exact in long double; NaN fails both compares.
        if (!(truncated >= static_cast<long double>(std::numeric_limits<To>::min()) &&
              truncated <= static_cast<long double>(std::numeric_limits<To>::max())))
            RaiseOverflowException();
        return static_cast<To>(truncated);
    }
}
} // namespace corvan::vm
