// Equality and order of the primitives as the class library defines them: by value, with Single and Double taking
// NaN as equal to NaN and ordering it below every other value (== and < do neither).
#pragma once

#include <cmath>
#include <cstring>
#include <limits>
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
// The class library's hash codes of the primitives; every NaN and both zeros hash alike, as they are equal.
template <typename V>
inline int32_t PrimitiveHash(V value)
{
    if constexpr (std::is_same_v<V, bool>)
        return value ? 1 : 0;
    else if constexpr (std::is_same_v<V, char16_t>)
        return static_cast<int32_t>(static_cast<uint32_t>(value) | (static_cast<uint32_t>(value) << 16));
    else if constexpr (std::is_same_v<V, int8_t>)
        return static_cast<int32_t>(value) ^ (static_cast<int32_t>(value) * 256);
    else if constexpr (std::is_same_v<V, int16_t>)
        return static_cast<int32_t>(static_cast<uint16_t>(value) | (static_cast<uint32_t>(value) << 16));
    else if constexpr (std::is_same_v<V, int64_t> || std::is_same_v<V, uint64_t>)
        return static_cast<int32_t>(static_cast<uint32_t>(value) ^ static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
    else if constexpr (std::is_same_v<V, float>)
    {
        if (value == 0.0f)
            return 0;
        if (std::isnan(value))
            value = std::numeric_limits<float>::quiet_NaN();
        int32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }
    else if constexpr (std::is_same_v<V, double>)
    {
        if (value == 0.0)
            return 0;
        if (std::isnan(value))
            value = std::numeric_limits<double>::quiet_NaN();
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
    }
    else
        return static_cast<int32_t>(value);
}

} // namespace corvan::classlib
