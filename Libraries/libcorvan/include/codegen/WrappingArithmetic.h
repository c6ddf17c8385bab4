// What C# integer arithmetic means where C++ differs: unchecked `+ - *` wrap around (C++ leaves signed overflow
// undefined), `/` and `%` raise System.DivideByZeroException for a zero divisor and System.OverflowException for
// the one quotient that does not fit (MinValue / -1); MinValue % -1 is 0, as in C#.
#pragma once

#include "Libraries/libcorvan/vm/Exceptions.h"

#include <limits>
#include <type_traits>

namespace corvan::vm
{
template <typename T>
inline T WrappingAdd(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(a) + static_cast<U>(b));
}

template <typename T>
inline T WrappingSubtract(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(a) - static_cast<U>(b));
}

template <typename T>
inline T WrappingMultiply(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(a) * static_cast<U>(b));
}

template <typename T>
inline T WrappingNegate(T a)
{
    return WrappingSubtract(T{0}, a);
}

[[noreturn]] __attribute__((cold, noinline)) void RaiseDivideByZeroException();

template <typename T>
inline void CheckDivisor(T divisor)
{
    static_assert(std::is_integral_v<T>);
    if (__builtin_expect(divisor == 0, 0))
        RaiseDivideByZeroException();
}

// C# `/` on integers.
template <typename T>
inline T Divide(T a, T b)
{
    CheckDivisor(b);
    if constexpr (std::is_signed_v<T>)
        if (__builtin_expect(b == -1 && a == std::numeric_limits<T>::min(), 0))
            RaiseOverflowException();
    return a / b;
}

// C# `%` on integers.
template <typename T>
inline T Remainder(T a, T b)
{
    CheckDivisor(b);
    if constexpr (std::is_signed_v<T>)
        if (b == -1)
            return 0;  // C++ leaves MinValue % -1 undefined
    return a % b;
}
} // namespace corvan::vm
