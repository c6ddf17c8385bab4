/*
 * Answers locale questions as UTF-8 text by trying a host-given value first and asking ICU only
 * when that is empty. Configure fills one process-wide settings object, which the getters read
 * afresh on each call, so a change takes effect at once. The preferred language bypasses those
 * settings and looks at the device instead. ICU failures and oversized results end as an empty
 * string.
 */
#include "Platform/Locale/HostLocale.h"

#include "Platform/Host/HostDevice.h"

#include <unicode/ucurr.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

namespace host_locale
{
namespace
{
// A function-local static is built on first use, so this works even when called during another
// file's static initialisation.
LocaleSettings& Current()
{
    static LocaleSettings settings;
    return settings;
}

std::string Utf8(const UChar* text, int32_t length)
{
    char buffer[128];
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(buffer, sizeof(buffer), &written, text, length, &status);
    // A result that fills the buffer exactly is only a warning to ICU, not a failure, so the
    // length is checked too; at most 127 bytes pass.
    return U_FAILURE(status) || written >= static_cast<int32_t>(sizeof(buffer)) ? std::string() : std::string(buffer, static_cast<size_t>(written));
}

// ICU's currency code of the default locale; none for a locale without a region.
bool DefaultCurrency(UChar (&code)[4])
{
    UErrorCode status = U_ZERO_ERROR;
    // Four units hold the three letters and the terminator that ucurr_getName relies on later.
    const int32_t length = ucurr_forLocale(uloc_getDefault(), code, 4, &status);
    return U_SUCCESS(status) && length == 3;
}

// Takes the ICU getter as a template argument, so one body does the buffer and error checks for
// language, country and tag. A missing part has length 0 and gives empty text.
template <int32_t (*Part)(const char*, char*, int32_t, UErrorCode*)>
std::string DefaultPart()
{
    char buffer[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = Part(uloc_getDefault(), buffer, sizeof(buffer), &status);
    return U_FAILURE(status) || length <= 0 || length >= static_cast<int32_t>(sizeof(buffer)) ? std::string()
                                                                                               : std::string(buffer, static_cast<size_t>(length));
}

// Drops the extra strict argument so the signature fits DefaultPart. With strict off, ICU leaves
// out ill-formed parts instead of failing.
int32_t LanguageTag(const char* locale, char* tag, int32_t capacity, UErrorCode* status) { return uloc_toLanguageTag(locale, tag, capacity, false, status); }
} // namespace

// Replaces all four fields, so an empty LocaleSettings returns every one to ICU's values.
void Configure(const LocaleSettings& settings) { Current() = settings; }

std::string PreferredLanguage()
{
    const std::string& device = HostDevice().preferredLanguage;
    return !device.empty() ? device : DefaultPart<&LanguageTag>();
}

std::string LanguageCode() { return !Current().languageCode.empty() ? Current().languageCode : DefaultPart<&uloc_getLanguage>(); }

std::string CountryCode() { return !Current().countryCode.empty() ? Current().countryCode : DefaultPart<&uloc_getCountry>(); }

std::string CurrencyCode()
{
    if (!Current().currencyCode.empty())
        return Current().currencyCode;
    UChar code[4] = {};
    return DefaultCurrency(code) ? Utf8(code, 3) : std::string();
}

std::string CurrencySymbol()
{
    if (!Current().currencySymbol.empty())
        return Current().currencySymbol;
    UChar code[4] = {};
    // A configured currencyCode plays no part here: the fallback symbol belongs to the default
    // locale's own currency.
    if (!DefaultCurrency(code))
        return std::string();
    UBool isChoiceFormat = false;
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    const UChar* symbol = ucurr_getName(code, uloc_getDefault(), UCURR_SYMBOL_NAME, &isChoiceFormat, &length, &status);
    return U_FAILURE(status) || symbol == nullptr ? std::string() : Utf8(symbol, length);
}
} // namespace host_locale
