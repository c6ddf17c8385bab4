// In place of the platform's current locale: the preferred language is the device file's "preferredLanguage"; the
// language, country, currency code and symbol are the host's settings where given, else those of ICU's default
// locale (the process's environment). Empty text means the platform gives no value.
#pragma once

#include <string>

namespace host_locale
{
struct LocaleSettings
{
    // Each empty field is taken from ICU's default locale.
    std::string languageCode;
    std::string countryCode;
    std::string currencyCode;
    std::string currencySymbol;
};

void Configure(const LocaleSettings& settings);
// The first preferred language as a language tag ("pt-BR"): the device's; with none set there, the default
// locale's tag.
std::string PreferredLanguage();
std::string LanguageCode();
std::string CountryCode();
std::string CurrencyCode();
std::string CurrencySymbol();
} // namespace host_locale
