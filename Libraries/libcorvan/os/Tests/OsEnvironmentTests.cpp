#include "Libraries/libcorvan/os/OsCrypto.h"
#include "Libraries/libcorvan/os/OsEnvironment.h"
#include "Libraries/libcorvan/os/OsImage.h"
#include "Libraries/libcorvan/os/OsLocale.h"
#include "Libraries/libcorvan/os/OsMemory.h"
#include "Libraries/libcorvan/os/OsProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

using namespace corvan::os;

namespace
{
// Sets or removes a variable for one scope.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const char* value) : m_Name(name)
    {
        const char* old = getenv(name);
        m_Had = old != nullptr;
        if (m_Had)
            m_Old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_Had)
            setenv(m_Name.c_str(), m_Old.c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }

private:
    std::string m_Name;
    std::string m_Old;
    bool m_Had = false;
};
} // namespace

TEST(OsEnvironmentTest, SetsReadsListsAndRemovesVariables)
{
    OsEnvironment::SetVariable("CORVAN_TEST_VARIABLE", "a=b");
    EXPECT_EQ(OsEnvironment::GetVariable("CORVAN_TEST_VARIABLE"), "a=b");
    const std::vector<std::string> names = OsEnvironment::GetVariableNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "CORVAN_TEST_VARIABLE"), names.end()) << "the name ends at the first '='";

    OsEnvironment::SetVariable("CORVAN_TEST_VARIABLE", "");
    EXPECT_EQ(getenv("CORVAN_TEST_VARIABLE"), nullptr) << "an empty value removes the variable";
    EXPECT_EQ(OsEnvironment::GetVariable("CORVAN_TEST_VARIABLE"), "");
}

TEST(OsEnvironmentTest, HomeDirectoryFallsBackToRootUntilHomeIsSet)
{
    // The directory found is kept for the process: only the executable's first run meets it unknown.
    static bool firstRun = true;
    if (firstRun)
    {
        firstRun = false;
        {
            ScopedVariable home("HOME", nullptr);
            EXPECT_EQ(OsEnvironment::GetHomeDirectory(), "/");
        }
        ScopedVariable home("HOME", "/home/corvan-test");
        EXPECT_EQ(OsEnvironment::GetHomeDirectory(), "/home/corvan-test") << "read again after the fallback";
    }
    EXPECT_EQ(OsEnvironment::GetHomeDirectory(), "/home/corvan-test") << "cached once found";
}

TEST(OsEnvironmentTest, ReportsExecutableAndSystemFacts)
{
    char expected[PATH_MAX];
    ASSERT_NE(realpath("/proc/self/exe", expected), nullptr);
    EXPECT_EQ(OsEnvironment::GetExecutablePath(), expected);
    EXPECT_GE(OsEnvironment::GetProcessorCount(), 1);
    EXPECT_FALSE(OsEnvironment::GetOsVersion().empty());
    EXPECT_EQ(OsEnvironment::GetCharSet(), "UTF-8");
    EXPECT_EQ(OsProcess::GetCurrentProcessId(), getpid());
    EXPECT_EQ(OsProcess::GetProcessHandle(-5), -5);
    errno = ENOENT;
    EXPECT_EQ(OsLastError::Get(), ENOENT);
}

TEST(OsLocaleTest, LocaleNameComesFromTheEnvironment)
{
    const struct
    {
        const char* lcAll;
        const char* lang;
        const char* expected;
    } cases[] = {
        {nullptr, "en_US.UTF-8", "en_US.UTF-8"},
        {"C", "en_US.UTF-8", ""},
        {"de_DE", "en_US.UTF-8", "de_DE"},
        {nullptr, "bad name", ""},
        {nullptr, "/etc/locale", ""},
    };
    for (const auto& c : cases)
    {
        ScopedVariable lcAll("LC_ALL", c.lcAll);
        ScopedVariable lang("LANG", c.lang);
        EXPECT_EQ(OsLocale::GetCurrentLocaleName(), c.expected) << (c.lcAll ? c.lcAll : "-") << " " << c.lang;
    }
}

TEST(OsLocaleTest, ParsesNumbersBeforeAndAfterInitialisation)
{
    char* end = nullptr;
    const char text[] = "2.5x";
    EXPECT_DOUBLE_EQ(OsLocale::ParseDouble(text, &end), 2.5);
    EXPECT_EQ(end, text + 3);
    {
        ScopedVariable lcAll("LC_ALL", "no_SUCH.locale"); // an unusable locale falls back to C
        OsLocale::Initialize();
        EXPECT_DOUBLE_EQ(OsLocale::ParseDouble("-1e3", &end), -1000.0);
        OsLocale::Uninitialize();
    }
    OsLocale::Initialize();
    EXPECT_DOUBLE_EQ(OsLocale::ParseDouble("0.25", &end), 0.25);
    OsLocale::Uninitialize();
}

TEST(OsCryptoTest, FillsRandomBytesOnlyThroughItsOwnProvider)
{
    EXPECT_EQ(OsCrypto::OpenProvider(), 1);
    void* provider = OsCrypto::GetProvider();
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(OsCrypto::OpenProvider(), 1);
    EXPECT_EQ(OsCrypto::GetProvider(), provider) << "opened once";

    unsigned char first[64] = {};
    unsigned char second[64] = {};
    EXPECT_EQ(OsCrypto::FillRandomBytes(provider, sizeof(first), first), 1);
    EXPECT_EQ(OsCrypto::FillRandomBytes(provider, sizeof(second), second), 1);
    EXPECT_NE(memcmp(first, second, sizeof(first)), 0);
    int foreign = 0;
    EXPECT_EQ(OsCrypto::FillRandomBytes(&foreign, sizeof(first), first), 0);
}

TEST(OsMemoryTest, AlignedBlocksKeepTheirAlignmentThroughReallocation)
{
    for (size_t alignment : {size_t(1), size_t(16), size_t(64), size_t(4096)})
    {
        const size_t effective = std::max(alignment, sizeof(void*));
        unsigned char* block = static_cast<unsigned char*>(OsMemory::AlignedAllocate(100, alignment));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % effective, 0u);
        for (int i = 0; i < 100; ++i)
            block[i] = static_cast<unsigned char>(i);
        block = static_cast<unsigned char*>(OsMemory::AlignedReallocate(block, 100000, alignment));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % effective, 0u);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(block[i], i) << "contents survive";
        OsMemory::AlignedFree(block);
    }
}

namespace
{
struct WalkRecord
{
    std::vector<void*> addresses;
    size_t stopAfter = SIZE_MAX;
};

bool Collect(void* address, void* context)
{
    WalkRecord* record = static_cast<WalkRecord*>(context);
    record->addresses.push_back(address);
    return record->addresses.size() < record->stopAfter;
}
} // namespace

TEST(OsStackTraceTest, WalksInBothDirectionsAndStopsOnRequest)
{
    WalkRecord inner;
    OsStackTrace::WalkStack(&Collect, &inner, 1);
    WalkRecord outer;
    OsStackTrace::WalkStack(&Collect, &outer, 0);
    ASSERT_GT(inner.addresses.size(), 2u);
    ASSERT_EQ(inner.addresses.size(), outer.addresses.size());
    // The outermost frames are the same in both walks; only the order differs.
    EXPECT_EQ(inner.addresses.back(), outer.addresses.front());

    WalkRecord stopped;
    stopped.stopAfter = 2;
    OsStackTrace::WalkStack(&Collect, &stopped, 1);
    EXPECT_EQ(stopped.addresses.size(), 2u);
}

TEST(OsImageTest, ImageBaseIsTheProgramsLoadBias)
{
    const uintptr_t base = OsImage::GetImageBase();
    const uintptr_t code = reinterpret_cast<uintptr_t>(&OsImage::GetImageBase);
    EXPECT_LE(base, code);
}
