/*
 * Formats into a fixed stack buffer first and then builds a string of the exact length under the
 * chosen memory label. The string functions share that helper and differ in label and in how they
 * receive their arguments. The buffer functions bypass it, so neither its length cap nor its
 * clipping applies to them.
 */
#include "Runtime/Foundation/Utilities/FormatString.h"
#include <cstdio>

namespace
{
core::string FormatIntoString(MemoryLabel label, const char* format, va_list args)
{
    char buffer[kFormatStringMaxLength + 1];
    int written = vsnprintf(buffer, sizeof(buffer), format, args);
    // vsnprintf answers the length it would have written: clip it to what the buffer holds.
    size_t length = written < 0 ? 0 : static_cast<size_t>(written);
    // A 12000-character result reports 12000 but only 10239 characters and the terminator are in
    // the buffer, so the length becomes 10239.
    if (length > kFormatStringMaxLength)
        length = kFormatStringMaxLength;
    return core::string(buffer, length, label);
}
}  // namespace

core::string VFormatString(const char* format, va_list args)
{
    return FormatIntoString(kMemString, format, args);
}

core::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    core::string result = FormatIntoString(kMemString, format, args);
    va_end(args);
    return result;
}

core::string FormatStringTemp(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    core::string result = FormatIntoString(kMemTempAlloc, format, args);
    va_end(args);
    return result;
}

int VFormatToBuffer(char* buffer, size_t size, const char* format, va_list args)
{
    return vsnprintf(buffer, size, format, args);
}

int FormatToBuffer(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int result = vsnprintf(buffer, size, format, args);
    va_end(args);
    return result;
}
