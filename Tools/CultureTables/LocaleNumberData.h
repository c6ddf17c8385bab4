// The number symbols and patterns of one locale from ICU's locale data (the CLDR), read with Latin digits: the
// class library writes ASCII digits under every culture, so the separators and signs must be the ones that go with
// them.
#pragma once

#include <string>

namespace culturetables
{
struct LocaleNumberData
{
    std::string decimalSeparator;
    std::string groupSeparator;
    std::string percentSymbol;
    std::string perMilleSymbol;
    std::string plusSign;
    std::string minusSign;
    std::string nanSymbol;
    std::string infinitySymbol;  // a sign ("∞"), without the minus
    std::string currencySymbol;  // the locale's own currency
    std::string decimalPattern;  // "#,##0.###"
    std::string percentPattern;  // "#,##0 %"
    std::string currencyPattern; // "#,##0.00 ¤"
};

// False, with the reason in `error`, when ICU has no data for the locale ("fr_FR") or gives none of its patterns.
bool ReadLocaleNumberData(const std::string& locale, LocaleNumberData* out, std::string* error);
} // namespace culturetables
