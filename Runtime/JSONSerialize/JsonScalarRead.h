// How one JSON node becomes a scalar field value. Integers take integer nodes in range, else the number's double
// value with NaN as 0, clamped and cut to the field's width; text gives its leading decimal integer. 64-bit fields
// under meta bit 24 take exactly 16 hexadecimal digits (the lowest-addressed byte first) and leave the value for
// anything else.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/JSONSerialize/JsonDocument.h"
#include "Runtime/JSONSerialize/JsonEngineTypes.h"

#include <cstdint>
#include <type_traits>

template<class T>
constexpr const char* JsonTypeName()
{
    if constexpr (JsonComposite<T>) return T::kTypeName;
    else if constexpr (std::is_same_v<T, int32_t>) return "int";
    else if constexpr (std::is_same_v<T, int16_t>) return "SInt16";
    else if constexpr (std::is_same_v<T, int8_t>) return "SInt8";
    else if constexpr (std::is_same_v<T, uint8_t>) return "UInt8";
    else if constexpr (std::is_same_v<T, uint16_t>) return "UInt16";
    else if constexpr (std::is_same_v<T, uint32_t>) return "unsigned int";
    else if constexpr (std::is_same_v<T, int64_t>) return "SInt64";
    else if constexpr (std::is_same_v<T, uint64_t>) return "UInt64";
    else if constexpr (std::is_same_v<T, float>) return "float";
    else if constexpr (std::is_same_v<T, double>) return "double";
    else if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_same_v<T, core::string>) return "string";
    else return "vector";
}

// The 32-bit rules: a value within the signed (or unsigned) 32-bit range as it is, cut to the width.
uint32_t JsonReadInteger32(const JsonValue& node, bool isSigned, uint32_t metaFlags, bool isByte);
// The 64-bit rules; false when the value is to be left.
bool JsonReadInteger64(const JsonValue& node, uint32_t metaFlags, uint64_t& bits);
// Numbers as they are; text by the engine's float parse (no exponent), so only float precision.
double JsonReadDouble(const JsonValue& node);
void JsonReadText(const JsonValue& node, core::string& text);
bool JsonReadBool(const JsonValue& node);

template<class T>
void JsonReadScalar(const JsonValue& node, T& value, uint32_t metaFlags)
{
    if constexpr (std::is_same_v<T, bool>)
        value = JsonReadBool(node);
    else if constexpr (std::is_same_v<T, core::string>)
        JsonReadText(node, value);
    else if constexpr (std::is_floating_point_v<T>)
        value = static_cast<T>(JsonReadDouble(node));
    else if constexpr (sizeof(T) == 8)
    {
        uint64_t bits = 0;
        if (JsonReadInteger64(node, metaFlags, bits))
            value = static_cast<T>(bits);
    }
    else
        value = static_cast<T>(JsonReadInteger32(node, std::is_signed_v<T>, metaFlags,
                                                      sizeof(T) == 1 && !std::is_signed_v<T>));
}
