// Small text helpers of the runtime: printf-style formatting into byte strings, substring search and
// the invalid-cast message.
#pragma once

#include <cstdarg>
#include <string>

namespace corvan::utils
{
// Empty when formatting reports an error.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list arguments);

// True when piece occurs in text; searched backwards from the last position where it fits.
bool ContainsFrom(const std::string& text, const std::string& piece);

// "Unable to cast object of type 'S' to type 'T'." with the classes' bare names; empty for a null name.
std::string FormatInvalidCastMessage(const char* sourceClassName, const char* targetClassName);
} // namespace corvan::utils
