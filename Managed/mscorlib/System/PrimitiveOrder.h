// Equality and order of the primitives as the class library defines them: by value, with Single and Double taking
// NaN as equal to NaN and ordering it below every other value (== and < do neither).
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace corvan::classlib
{
template <typename V>
inline bool PrimitiveEquals(V a, V b)
{
    if constexpr (std::is_floating_point_v<V>)
        return a == b || (std::isnan(a) && std::isnan(b));
    else
        return a == b;
}

// Negative, zero or positive; the narrow integers answer their difference, as their CompareTo does.
template <typename V>
inline int32_t PrimitiveCompare(V a, V b)
{
    if constexpr (std::is_floating_point_v<V>)
    {
        if (a < b)
            return -1;
        if (a > b)
            return 1;
        if (a == b)
            return 0;
        if (std::isnan(a))
            return std::isnan(b) ? 0 : -1;
        return 1;
    }
    else if constexpr (sizeof(V) < sizeof(int32_t) && !std::is_same_v<V, bool>)
        return static_cast<int32_t>(a) - static_cast<int32_t>(b);
    else
        return a < b ? -1 : (a > b ? 1 : 0);
}
} // namespace corvan::classlib
