// The stored type name of each plain value type, as pointers into the CommonStringBuffer (so
// interning them needs no hashing).
#pragma once
#include <type_traits>
#include "Runtime/Serialize/CommonStringBuffer.h"

template<class T>
constexpr bool kIsTransferBasicType = std::is_arithmetic_v<T>;

template<class T>
inline const char* TransferTypeNameOf()
{
    static_assert(std::is_arithmetic_v<T>, "only plain values have a built-in type name");
    if constexpr (std::is_same_v<T, bool>)
        return CommonString(kCommon_bool);
    else if constexpr (std::is_same_v<T, char>)
        return CommonString(kCommon_char);
    else if constexpr (std::is_floating_point_v<T>)
        return sizeof(T) == 4 ? CommonString(kCommon_float) : CommonString(kCommon_double);
    else if constexpr (sizeof(T) == 1)
        return std::is_signed_v<T> ? CommonString(kCommon_SInt8) : CommonString(kCommon_UInt8);
    else if constexpr (sizeof(T) == 2)
        return std::is_signed_v<T> ? CommonString(kCommon_SInt16) : CommonString(kCommon_UInt16);
    else if constexpr (sizeof(T) == 4)
        return std::is_signed_v<T> ? CommonString(kCommon_int) : CommonString(kCommon_unsigned_int);
    else
        return std::is_signed_v<T> ? CommonString(kCommon_SInt64) : CommonString(kCommon_UInt64);
}
