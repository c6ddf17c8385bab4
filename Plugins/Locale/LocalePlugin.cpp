/*
 * Turns the host_locale answers into C strings the caller owns. Each getter sends its text through
 * CopyPlatformString, which makes an empty one null and copies the others with Locale_CopyCString;
 * only the preferred language is altered on the way.
 */
#include "Plugins/Locale/LocalePlugin.h"

#include "Platform/Locale/HostLocale.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The platform gives no value for an empty text.
char* CopyPlatformString(const std::string& text) { return text.empty() ? nullptr : Locale_CopyCString(text.c_str()); }
} // namespace

extern "C" char* Locale_CopyCString(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    // One byte more than strlen counts, for the terminator: "fr" takes 3. When malloc fails the
    // result is null, which a getter's caller cannot tell from "no value".
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}

extern "C" char* Locale_GetPreferredLanguage()
{
    std::string language = host_locale::PreferredLanguage();
    for (char& c : language)
        if (c == '-')
            c = '_';
    return CopyPlatformString(language);
}

extern "C" char* Locale_GetLanguageCode() { return CopyPlatformString(host_locale::LanguageCode()); }
extern "C" char* Locale_GetCountryCode() { return CopyPlatformString(host_locale::CountryCode()); }
extern "C" char* Locale_GetCurrencyCode() { return CopyPlatformString(host_locale::CurrencyCode()); }
extern "C" char* Locale_GetCurrencySymbol() { return CopyPlatformString(host_locale::CurrencySymbol()); }
