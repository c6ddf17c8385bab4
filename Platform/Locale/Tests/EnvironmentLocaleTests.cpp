// The host's locale read from the process's environment: a child run of this executable under LC_ALL gives that
// locale's language, country and currency (ICU takes its default locale from the environment once, at first use, so
// each locale needs a fresh process).
#include "Platform/Locale/HostLocale.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
constexpr const char* kChildFlag = "VELMO_LOCALE_CHILD";
constexpr const char* kCaseName = "EnvironmentLocale.LanguageCountryAndCurrencyComeFromTheEnvironment";

std::string ThisExecutable()
{
    char path[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// The child's one line: "facts <language> <country> <currency>".
std::string FactsUnder(const std::string& locale)
{
    const std::string command = "env -u LANGUAGE -u LC_MESSAGES LC_ALL=" + locale + " LANG=" + locale + " " + kChildFlag + "=1 '" + ThisExecutable() +
                                "' --gtest_filter=" + kCaseName + " 2>/dev/null";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr)
        return "no child";
    std::string facts;
    char line[256];
    while (fgets(line, sizeof(line), child) != nullptr)
        if (std::string(line).rfind("facts ", 0) == 0)
            facts = std::string(line).substr(6, std::string(line).find('\n') - 6);
    pclose(child);
    return facts;
}

TEST(EnvironmentLocale, LanguageCountryAndCurrencyComeFromTheEnvironment)
{
    if (std::getenv(kChildFlag) != nullptr)
    {
        host_locale::Configure({});
        std::printf("facts %s %s %s\n", host_locale::LanguageCode().c_str(), host_locale::CountryCode().c_str(), host_locale::CurrencyCode().c_str());
        return;
    }
    struct Case
    {
        const char* locale;
        const char* facts;
    };
    for (const Case& c : {Case{"pt_BR.UTF-8", "pt BR BRL"}, Case{"de_AT.UTF-8", "de AT EUR"}, Case{"ja_JP.UTF-8", "ja JP JPY"},
                          Case{"en_GB", "en GB GBP"}})
        EXPECT_EQ(FactsUnder(c.locale), c.facts) << c.locale;
}
} // namespace
