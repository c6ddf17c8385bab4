#include "Libraries/libcorvan/os/OsEnvironment.h"
#include "Libraries/libcorvan/os/OsNativeLibrary.h"
#include "Libraries/libcorvan/utils/CommandLineArguments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

using namespace corvan::os;

namespace
{
void* Load(const std::string& name)
{
    return OsLibraryLoader::LoadDynamicLibrary(name.data(), name.size());
}

void* Entry(void* library, const char* name, int32_t charSet, bool noMangle = false)
{
    return OsLibraryLoader::GetFunctionPointer(library, OsEntryPointQuery{name, strlen(name), charSet, noMangle});
}

int Call(void* function)
{
    return function != nullptr ? reinterpret_cast<int (*)()>(function)() : -1;
}

// The test executable sits next to the fixture library, so its path is the application directory.
class OsNativeLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Executable = OsEnvironment::GetExecutablePath();
        const char* arguments[] = {m_Executable.c_str(), "-flag"};
        corvan::utils::SetCommandLineArguments(2, arguments);
    }
    void TearDown() override
    {
        OsLibraryLoader::CleanupLoadedLibraries();
        corvan::utils::SetCommandLineArguments(0, nullptr);
    }

    std::string m_Executable;
};
} // namespace

TEST_F(OsNativeLibraryTest, LoadsTheCLibraryAndRefusesAMissingOne)
{
    void* libc = Load("libc.so.6");
    ASSERT_NE(libc, nullptr);
    void* absolute = Entry(libc, "labs", 0);
    ASSERT_NE(absolute, nullptr);
    EXPECT_EQ(reinterpret_cast<long (*)(long)>(absolute)(-3), 3);
    EXPECT_EQ(Load("corvan_no_such_library"), nullptr);
    EXPECT_EQ(Load("corvan_no_such_library.dll"), nullptr);
}

TEST_F(OsNativeLibraryTest, EmptyNameOpensTheProgramItself)
{
    void* program = OsLibraryLoader::LoadDynamicLibrary("", 0);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(Entry(program, "malloc", 0), nullptr);
}

TEST_F(OsNativeLibraryTest, SearchesTheApplicationDirectoryWithAffixes)
{
    const char* names[] = {"libcorvanfixture.so", "corvanfixture", "libcorvanfixture", "corvanfixture.dll"};
    for (const char* name : names)
    {
        void* library = Load(name);
        EXPECT_NE(library, nullptr) << name;
        EXPECT_EQ(Call(Entry(library, "Open", 0)), 1) << name;
    }
    // A name that need not end in NUL: only the given length counts.
    const char padded[] = "corvanfixtureXYZ";
    EXPECT_NE(OsLibraryLoader::LoadDynamicLibrary(padded, 13), nullptr);
}

TEST_F(OsNativeLibraryTest, WithoutArgumentsOnlyTheSystemSearchIsTried)
{
    corvan::utils::SetCommandLineArguments(0, nullptr);
    EXPECT_EQ(Load("corvanfixture"), nullptr) << "the fixture is not on the system's search path";
    EXPECT_NE(Load("libc.so.6"), nullptr);
}

TEST_F(OsNativeLibraryTest, ARelativeProgramPathNeverSearchesTheCurrentDirectory)
{
    // A library planted in the current directory, under a name found nowhere else.
    char pattern[] = "/tmp/corvan-planted-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    const std::string fixture = m_Executable.substr(0, m_Executable.rfind('/')) + "/libcorvanfixture.so";
    std::filesystem::copy_file(fixture, directory + "/libcorvanplanted.so");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);

    for (const char* program : {"velmo", "./velmo", "bin/../velmo"})
    {
        const char* arguments[] = {program};
        corvan::utils::SetCommandLineArguments(1, arguments);
        EXPECT_EQ(Load("corvanplanted"), nullptr) << program;
        EXPECT_EQ(Load("libcorvanplanted.so"), nullptr) << program;
        // The application directory is where the executable really lies.
        EXPECT_NE(Load("corvanfixture"), nullptr) << program;
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(directory);
}

TEST_F(OsNativeLibraryTest, EntryPointsFollowTheCharacterSetRules)
{
    void* library = Load("corvanfixture");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(Call(Entry(library, "Open", 1)), 2) << "wide variant first";
    EXPECT_EQ(Call(Entry(library, "Open", 0)), 1) << "plain name first";
    EXPECT_EQ(Call(Entry(library, "Read", 0)), 3) << "then the A variant";
    EXPECT_EQ(Call(Entry(library, "Read", 1)), -1) << "no A variant for wide";
    EXPECT_EQ(Entry(library, "Read", 0, true), nullptr) << "exactly the name";
    EXPECT_EQ(Call(Entry(library, "OpenW", 1, true)), 2);
    EXPECT_EQ(OsLibraryLoader::GetFunctionPointer(library, OsEntryPointQuery{"OpenWXYZ", 4, 0, true}),
              Entry(library, "Open", 0, true));
}
