/*
 * Names the user's locale from the environment and parses numbers with a locale object of its own,
 * made by Initialize and released by Uninitialize, without changing the process-wide locale.
 */
#include "Libraries/libcorvan/os/OsLocale.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <mutex>

namespace corvan::os
{
namespace
{
std::mutex s_LocaleLock;
// Zero before Initialize, after Uninitialize and when newlocale fails; ParseDouble then uses the C
// locale.
locale_t s_NumberLocale = static_cast<locale_t>(0);

// Parsing before start-up or without a usable environment locale falls back to the C locale.
locale_t CLocale()
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}
} // namespace

std::string OsLocale::GetCurrentLocaleName()
{
    const char* name = getenv("LC_ALL");
    if (name == nullptr)
        name = getenv("LANG");
    if (name == nullptr)
        name = setlocale(LC_ALL, nullptr);
    if (name == nullptr)
        return std::string();
    const std::string text(name);
    // An empty answer stands for no particular locale; names with a space or slash are treated
    // like C.
    if (text == "C" || text.find(' ') != std::string::npos || text.find('/') != std::string::npos)
        return std::string();
    return text;
}

void OsLocale::Initialize()
{
    std::lock_guard<std::mutex> guard(s_LocaleLock);
    // A repeated call keeps the existing object rather than leaking it.
    if (s_NumberLocale == static_cast<locale_t>(0))
        s_NumberLocale = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
}

void OsLocale::Uninitialize()
{
    std::lock_guard<std::mutex> guard(s_LocaleLock);
    if (s_NumberLocale != static_cast<locale_t>(0))
        freelocale(s_NumberLocale);
    // Reset so that the freed object is not used again and a later Initialize makes a new one.
    s_NumberLocale = static_cast<locale_t>(0);
}

double OsLocale::ParseDouble(const char* text, char** end)
{
    locale_t locale = s_NumberLocale != static_cast<locale_t>(0) ? s_NumberLocale : CLocale();
    // The locale decides the decimal separator, so "1,5" may be read as 1.5 or stop at the comma.
    return strtod_l(text, end, locale);
}
} // namespace corvan::os
