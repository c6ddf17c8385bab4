// Default values of fields and parameters as the metadata file stores them: primitives as their little-endian
// bytes, strings as a 32-bit byte count followed by UTF-8, and reference-typed constants as null without data.
#pragma once

#include <cstdint>

namespace corvan::vm
{
inline constexpr int32_t kConstantValueUnknownType = -1;

// Bytes the value of `elementType` occupies in the blob and in the destination (0 for strings and references).
uint32_t ConstantValueWidth(uint8_t elementType);

// Copies the constant of `elementType` from `blob` to `destination`; a string becomes a new managed string (null
// for a null blob) and class, generic instance, object and array constants store null. 0 on success,
// kConstantValueUnknownType for any other code. A primitive without a blob stores zero and reports the failure.
int32_t ReadConstantValue(uint8_t elementType, const uint8_t* blob, void* destination);

// The same from the default-value data at `dataIndex` (-1: no data), refusing a blob that runs past the data.
int32_t ReadDefaultValueData(uint8_t elementType, int32_t dataIndex, void* destination);
} // namespace corvan::vm
