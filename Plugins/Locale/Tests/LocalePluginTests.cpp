// The locale entry points: "-" written as "_", fresh malloc'd copies, null for no value.
#include "Plugins/Locale/LocalePlugin.h"

#include "Platform/Host/HostDevice.h"
#include "Platform/Locale/HostLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// Takes ownership of the text: it is copied before the free, so the result outlives it. Null reads
// as "<null>", which keeps it apart from an empty text.
std::string Take(char* text)
{
    const std::string copy = text != nullptr ? text : "<null>";
    std::free(text);
    return copy;
}

TEST(LocalePlugin, PreferredLanguageSeparatorsBecomeUnderscores)
{
    // HostDevice() is shared by the whole program, so the language is put back at the end. The
    // checks are EXPECT, not ASSERT, so a failing case still reaches that line.
    const std::string kept = HostDevice().preferredLanguage;
    for (const auto& [device, expected] : {std::pair<const char*, const char*>{"en-US-x", "en_US_x"}, {"de", "de"}, {"pt_BR", "pt_BR"}})
    {
        HostDevice().preferredLanguage = device;
        EXPECT_EQ(Take(Locale_GetPreferredLanguage()), expected);
    }
    HostDevice().preferredLanguage = kept;
}

TEST(LocalePlugin, EveryCallReturnsAFreshCopy)
{
    host_locale::Configure({"fr", "FR", "EUR", "€"});
    char* first = Locale_GetCurrencySymbol();
    char* second = Locale_GetCurrencySymbol();
    ASSERT_NE(first, nullptr);
    // Both copies are still held here; had the first been freed already, malloc could hand out its
    // address again.
    EXPECT_NE(first, second);
    EXPECT_STREQ(first, "€");
    EXPECT_STREQ(second, "€");
    std::free(first);
    std::free(second);
    EXPECT_EQ(Take(Locale_GetLanguageCode()), "fr");
    EXPECT_EQ(Take(Locale_GetCountryCode()), "FR");
    EXPECT_EQ(Take(Locale_GetCurrencyCode()), "EUR");
    EXPECT_EQ(Locale_CopyCString(nullptr), nullptr);
    host_locale::Configure({});
}
} // namespace
