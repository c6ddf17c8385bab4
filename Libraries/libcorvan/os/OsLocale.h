// The locale name of the process and the locale used to parse numbers.
#pragma once

#include <string>

namespace corvan::os
{
class OsLocale
{
public:
    // LC_ALL, else LANG, else the current setlocale name; empty for "C" or a name with ' ' or '/'.
    static std::string GetCurrentLocaleName();
    static void Initialize();
    static void Uninitialize();
    static double ParseDouble(const char* text, char** end);
};
} // namespace corvan::os
