/*
 * Builds byte strings by measuring the formatted text first and then writing it, and offers a
 * substring test and the cast message. FormatString only collects its variable arguments for
 * FormatStringV.
 */
#include "Libraries/libcorvan/utils/RuntimeText.h"

#include <cstdio>

namespace corvan::utils
{
std::string FormatStringV(const char* format, va_list arguments)
{
    va_list measure;
    // vsnprintf uses up the list it reads, so measuring takes a copy and writing takes the
    // original.
    va_copy(measure, arguments);
    const int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return std::string();
    // The extra byte holds the terminator that vsnprintf writes; the resize below drops it again.
    std::string out(static_cast<size_t>(length) + 1, '\0');
    if (vsnprintf(out.data(), out.size(), format, arguments) < 0)
        return std::string();
    out.resize(static_cast<size_t>(length));
    return out;
}

std::string FormatString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string out = FormatStringV(format, arguments);
    va_end(arguments);
    return out;
}

bool ContainsFrom(const std::string& text, const std::string& piece)
{
    if (piece.size() > text.size())
        return false;
    // An empty piece is found as well, at the end of text.
    return text.rfind(piece) != std::string::npos;
}

std::string FormatInvalidCastMessage(const char* sourceClassName, const char* targetClassName)
{
    if (sourceClassName == nullptr || targetClassName == nullptr)
        return std::string();
    std::string message = "Unable to cast object of type '";
    message += sourceClassName;
    message += "' to type '";
    message += targetClassName;
    message += "'.";
    return message;
}
} // namespace corvan::utils
