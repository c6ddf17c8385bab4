// Numbers of the user-defaults file: the correctly rounded value of a number's text, and whether a value belongs
// to the type its code names, so that no stored number is ever converted outside its type.
#pragma once
#include <cstddef>
#include <cstdint>

// The double nearest to a number's text as the file's reader took it (JSON's grammar, or the words NaN,
// Infinity and Inf with an optional minus sign). False when the text is no number or lies beyond a double.
bool ReadHostDefaultsNumberText(const char* text, size_t length, double& value);

// Whether `value` is one of the type `typeCode` names: "c", "i" and "q" a whole number within signed char,
// int32 and int64; "f" a float (NaN and the infinities included); "d" any double.
bool HostDefaultsNumberFitsType(char typeCode, double value);

// The whole number an integer entry ("c", "i" or "q") holds; false when its value is not one of its type.
bool HostDefaultsIntegerValue(char typeCode, double value, int64_t& out);
