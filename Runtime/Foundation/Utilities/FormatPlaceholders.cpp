/*
 * Expands numbered placeholders in two passes over the same format, the first to measure and the
 * second to write into a string of exactly that size. The variadic form gathers its arguments into
 * an array and passes it to the list form, which does the work.
 */
#include "Runtime/Foundation/Utilities/FormatPlaceholders.h"
#include <cstdarg>
#include <cstring>

namespace
{
const int kMaxPlaceholderArguments = 10;

// One pass over the format: counts the output when out is null, writes it otherwise.
size_t ExpandPlaceholders(const char* format, const char* const* args, int argc, char* out)
{
    size_t length = 0;
    auto emit = [&](const char* text, size_t n) {
        if (out != nullptr)
            memcpy(out + length, text, n);
        length += n;
    };

    const char* p = format;
    while (*p != 0)
    {
        char c = *p;
        if (c == '{')
        {
            char next = p[1];
            // Tested before the placeholder cases, so an escaped brace does not start a search for
            // a closing one.
            if (next == '{')
            {
                emit("{", 1);
                p += 2;
                continue;
            }
            const char* close = strchr(p + 1, '}');
            if (next >= '0' && next <= '9')
            {
                // Only the first character after the brace selects the argument: "{1}" and "{1:x}"
                // both give argument 1.
                int index = next - '0';
                if (index < argc)
                    emit(args[index], strlen(args[index]));
                else
                    emit(p, close != nullptr ? static_cast<size_t>(close - p) + 1 : strlen(p));
            }
            // Anything else between the braces is dropped.
            if (close == nullptr)
                break;
            p = close + 1;
            continue;
        }
        if (c == '}' && p[1] == '}')
        {
            emit("}", 1);
            p += 2;
            continue;
        }
        // A single '}' also arrives here and is copied as it is.
        emit(p, 1);
        ++p;
    }
    return length;
}
}  // namespace

core::string FormatPlaceholdersList(const char* format, const char* const* arguments, int argumentCount)
{
    if (format == nullptr)
        return core::string();
    if (argumentCount <= 0)
        return core::string(format);
    if (argumentCount > kMaxPlaceholderArguments)
        argumentCount = kMaxPlaceholderArguments;
    // "Sprite {0}" with "hero" measures 7 + 4 = 11 characters.
    size_t length = ExpandPlaceholders(format, arguments, argumentCount, nullptr);
    core::string result;
    result.resize(length);
    ExpandPlaceholders(format, arguments, argumentCount, result.begin());
    return result;
}

core::string FormatPlaceholders(const char* format, ...)
{
    const char* args[kMaxPlaceholderArguments];
    int argc = 0;
    va_list list;
    va_start(list, format);
    while (argc < kMaxPlaceholderArguments)
    {
        const char* arg = va_arg(list, const char*);
        // A null argument ends the list wherever it stands. After ten arguments the loop stops
        // without reading further, so a terminator is needed only for fewer than ten.
        if (arg == nullptr)
            break;
        args[argc++] = arg;
    }
    va_end(list);
    return FormatPlaceholdersList(format, args, argc);
}
