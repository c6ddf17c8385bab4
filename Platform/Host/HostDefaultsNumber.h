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

// Whether `value` is one of the integer type `typeCode` names: "c" signed char, "i" int32, "q" int64.
bool HostDefaultsIntegerFitsType(char typeCode, int64_t value);

// An integer entry's text read exactly: a whole decimal number within int64 as it is, any other number text (an
// exponent, a fraction of zero) through its double when that is a whole number within int64. False otherwise, or
// when the value is not one of the type.
bool ReadHostDefaultsIntegerText(char typeCode, const char* text, size_t length, int64_t& value);
