// The host's locale: the device's preferred language, the settings' facts, else ICU's default locale.
#include "Platform/Host/HostDevice.h"
#include "Platform/Locale/HostLocale.h"

#include <gtest/gtest.h>

#include <unicode/uloc.h>

namespace
{
TEST(HostLocale, SettingsOverTheDefaultLocaleAndTheDevicesLanguage)
{
    UErrorCode status = U_ZERO_ERROR;
    // Sets the default for the whole process, so the values expected below do not depend on the
    // environment the test runs in.
    uloc_setDefault("de_CH", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    host_locale::Configure({});
    EXPECT_EQ(host_locale::LanguageCode(), "de");
    EXPECT_EQ(host_locale::CountryCode(), "CH");
    EXPECT_EQ(host_locale::CurrencyCode(), "CHF");
    // The symbol's text comes from ICU's locale data, so only its presence is checked.
    EXPECT_FALSE(host_locale::CurrencySymbol().empty());
    // Each value differs from its de_CH counterpart, so a getter that ignored the settings would
    // fail.
    host_locale::Configure({"pt", "BR", "BRL", "R$"});
    EXPECT_EQ(host_locale::LanguageCode(), "pt");
    EXPECT_EQ(host_locale::CountryCode(), "BR");
    EXPECT_EQ(host_locale::CurrencyCode(), "BRL");
    EXPECT_EQ(host_locale::CurrencySymbol(), "R$");
    // The device record is shared beyond this test, so its language is saved here and put back at
    // the end.
    const std::string kept = HostDevice().preferredLanguage;
    HostDevice().preferredLanguage = "en-US";
    EXPECT_EQ(host_locale::PreferredLanguage(), "en-US");
    HostDevice().preferredLanguage = "";
    EXPECT_EQ(host_locale::PreferredLanguage(), "de-CH") << "no device language: the default locale's tag";
    HostDevice().preferredLanguage = kept;
    host_locale::Configure({});
}
} // namespace
