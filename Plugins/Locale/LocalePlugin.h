// The locale query plug-in: five facts of the user's locale, each a fresh malloc'd UTF-8 copy the caller frees with
// free, or null when the platform gives no value.
#pragma once

extern "C"
{
// The first preferred language with every "-" written as "_" ("en-US-x" is "en_US_x").
char* Locale_GetPreferredLanguage();
char* Locale_GetLanguageCode();
char* Locale_GetCountryCode();
char* Locale_GetCurrencyCode();
char* Locale_GetCurrencySymbol();
// Null gives null; otherwise a malloc'd copy with its terminator.
char* Locale_CopyCString(const char* text);
}
