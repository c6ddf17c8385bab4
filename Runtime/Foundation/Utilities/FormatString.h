// printf-style formatting into engine strings and caller buffers.
#pragma once
#include <cstdarg>
#include <cstddef>
#include "Runtime/Foundation/Utilities/EngineString.h"

// Results longer than kFormatStringMaxLength characters are cut there.
enum { kFormatStringMaxLength = 10239 };

core::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
core::string VFormatString(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// As FormatString, with the result charged to the temporary label.
core::string FormatStringTemp(const char* format, ...) __attribute__((format(printf, 1, 2)));

// snprintf / vsnprintf into a caller buffer; answers what they answer.
int FormatToBuffer(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int VFormatToBuffer(char* buffer, size_t size, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
