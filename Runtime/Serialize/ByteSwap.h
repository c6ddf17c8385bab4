// Byte-order reversal of plain values, for streams written in the other byte order.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

// Reverses the bytes of 16-, 32- and 64-bit integers, and SwapValueBytes picks the one that fits a
// value's size; 0x11223344 becomes 0x44332211.
inline uint16_t SwapBytes16(uint16_t v) { return __builtin_bswap16(v); }
inline uint32_t SwapBytes32(uint32_t v) { return __builtin_bswap32(v); }
inline uint64_t SwapBytes64(uint64_t v) { return __builtin_bswap64(v); }

// Any 1-, 2-, 4- or 8-byte trivially copyable value.
template<class T>
inline void SwapValueBytes(T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    // Copying through an integer with memcpy lets floats and enums be swapped without breaking the
    // aliasing rules; one-byte values stay as they are.
    if constexpr (sizeof(T) == 2)
    {
        uint16_t v;
        memcpy(&v, &value, 2);
        v = SwapBytes16(v);
        memcpy(&value, &v, 2);
    }
    else if constexpr (sizeof(T) == 4)
    {
        uint32_t v;
        memcpy(&v, &value, 4);
        v = SwapBytes32(v);
        memcpy(&value, &v, 4);
    }
    else if constexpr (sizeof(T) == 8)
    {
        uint64_t v;
        memcpy(&v, &value, 8);
        v = SwapBytes64(v);
        memcpy(&value, &v, 8);
    }
    else
        static_assert(sizeof(T) == 1, "only values of 1, 2, 4 or 8 bytes are swapped");
}
