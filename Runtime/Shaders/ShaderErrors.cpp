/*
 * Gives the error set the strict ordering by which it sorts and merges records, and the insertion
 * that relies on it.
 */
#include "Runtime/Shaders/ShaderErrors.h"
#include <cstring>

bool ShaderError::operator<(const ShaderError& other) const
{
    if (warning != other.warning)
        return !warning;
    // Compared as C strings, so text after an embedded NUL plays no part.
    if (const int order = std::strcmp(file.c_str(), other.file.c_str()); order != 0)
        return order < 0;
    if (platform != other.platform)
        return platform < other.platform;
    if (line != other.line)
        return line < other.line;
    return std::strcmp(message.c_str(), other.message.c_str()) < 0;
}

void AddShaderError(ShaderErrors& errors, const char* message, int32_t platform, bool warning)
{
    ShaderError error;
    error.message = message;
    error.platform = platform;
    error.warning = warning;
    errors.insert(error);
}
