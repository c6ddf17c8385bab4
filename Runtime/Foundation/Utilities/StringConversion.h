// Number text, hex text and byte-size text.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

long StringToLong(const char* text);
uint64_t StringToUInt64(const char* text);
// Optional sign, digits, optional '.' and fraction digits (no exponent); stops at the first character
// outside that form. consumed, when given, receives the number of characters read.
float StringToFloat(const char* text, size_t* consumed = nullptr);

core::string IntToString(int32_t value);
core::string UIntToString(uint32_t value);
core::string Int64ToString(int64_t value);
core::string UInt64ToString(uint64_t value);
core::string FloatToString(float value);

// count bytes from 2 x count hex digits, high digit first; other characters are not checked.
void HexToBytes(const char* text, size_t count, uint8_t* out);
// 2 x count lowercase hex digits, high digit first, no terminator.
void BytesToHex(const uint8_t* data, size_t count, char* out);

// "511 B", "0.5 KB", "1.5 MB", "0.50 GB"; "Unknown" for a negative count.
core::string ByteCountToText(int64_t byteCount);
