#include "Tools/CultureTables/LocaleNumberData.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>

#include <cstring>
#include <memory>

namespace culturetables
{
namespace
{
std::string Utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool ReadPattern(const icu::Locale& locale, UNumberFormatStyle style, std::string* pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(locale, style, status));
    const auto* decimal = dynamic_cast<const icu::DecimalFormat*>(format.get());
    if (U_FAILURE(status) || decimal == nullptr)
        return false;
    icu::UnicodeString text;
    decimal->toPattern(text);
    *pattern = Utf8(text);
    return !pattern->empty();
}
} // namespace

bool ReadLocaleNumberData(const std::string& locale, LocaleNumberData* out, std::string* error)
{
    const icu::Locale icuLocale((locale + "@numbers=latn").c_str());
    if (icuLocale.isBogus())
    {
        *error = "ICU does not know the locale " + locale;
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(icuLocale, status);
    // A locale ICU has no data for falls back to the process's default locale silently: refuse it, its values would
    // be another language's.
    if (U_FAILURE(status) ||
        strcmp(symbols.getLocale(ULOC_VALID_LOCALE, status).getLanguage(), icuLocale.getLanguage()) != 0)
    {
        *error = "ICU has no number data for the locale " + locale;
        return false;
    }
    using Symbol = icu::DecimalFormatSymbols;
    out->decimalSeparator = Utf8(symbols.getSymbol(Symbol::kDecimalSeparatorSymbol));
    out->groupSeparator = Utf8(symbols.getSymbol(Symbol::kGroupingSeparatorSymbol));
    out->percentSymbol = Utf8(symbols.getSymbol(Symbol::kPercentSymbol));
    out->perMilleSymbol = Utf8(symbols.getSymbol(Symbol::kPerMillSymbol));
    out->plusSign = Utf8(symbols.getSymbol(Symbol::kPlusSignSymbol));
    out->minusSign = Utf8(symbols.getSymbol(Symbol::kMinusSignSymbol));
    out->nanSymbol = Utf8(symbols.getSymbol(Symbol::kNaNSymbol));
    out->infinitySymbol = Utf8(symbols.getSymbol(Symbol::kInfinitySymbol));
    out->currencySymbol = Utf8(symbols.getSymbol(Symbol::kCurrencySymbol));
    if (!ReadPattern(icuLocale, UNUM_DECIMAL, &out->decimalPattern) ||
        !ReadPattern(icuLocale, UNUM_PERCENT, &out->percentPattern) ||
        !ReadPattern(icuLocale, UNUM_CURRENCY, &out->currencyPattern))
    {
        *error = "ICU gives no number, percent or currency pattern for the locale " + locale;
        return false;
    }
    return true;
}
} // namespace culturetables
