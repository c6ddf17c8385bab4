/*
 * Checks the runtime utilities through their public functions, and for the pool also through the
 * region fields. Several tests run a table of inputs with expected results and print the input on
 * a mismatch. The command-line test writes process-wide state, so it ends by setting that back to
 * empty.
 */
#include "Libraries/libcorvan/os/OsEnvironment.h"
#include "Libraries/libcorvan/utils/CaseFolding.h"
#include "Libraries/libcorvan/utils/CommandLineArguments.h"
#include "Libraries/libcorvan/utils/MemoryHooks.h"
#include "Libraries/libcorvan/utils/MemoryPool.h"
#include "Libraries/libcorvan/utils/PathNames.h"
#include "Libraries/libcorvan/utils/RuntimeStubs.h"
#include "Libraries/libcorvan/utils/RuntimeText.h"
#include "Libraries/libcorvan/utils/Wildcard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

using namespace corvan::utils;

TEST(MemoryPoolTest, RegionsAreSizedInPagesWithASmallMinimum)
{
    MemoryPool* pool = MemoryPoolCreate();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->regions->size, 16384u);

    char* first = static_cast<char*>(MemoryPoolAlloc(pool, 1));
    char* second = static_cast<char*>(MemoryPoolAlloc(pool, 1));
    EXPECT_EQ(second - first, 8) << "one byte consumes eight";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % 8, 0u);

    // The two small blocks used 16 bytes, so 17000 no longer fits in the first region. It rounds
    // to 20480, which is not below the small-region limit and is kept.
    EXPECT_NE(MemoryPoolAlloc(pool, 17000), nullptr);
    EXPECT_EQ(pool->regions->size, 20480u);
    // Only 3480 bytes are left in the newest region, so another one is opened; 16000 rounds to
    // four pages, which is the default size.
    EXPECT_NE(MemoryPoolAlloc(pool, 16000), nullptr);
    EXPECT_EQ(pool->regions->size, 16384u);
    // Refused before rounding up to 8 could wrap the size to 0.
    EXPECT_EQ(MemoryPoolAlloc(pool, SIZE_MAX), nullptr);
    EXPECT_EQ(MemoryPoolCalloc(pool, SIZE_MAX / 2, 4), nullptr) << "count times size overflows";
    MemoryPoolDestroy(pool);

    // 20480 is exactly five pages and stays; one byte more takes a sixth page.
    const struct
    {
        size_t initial;
        size_t regionSize;
    } cases[] = {{0, 16384}, {100, 16384}, {20480, 20480}, {20481, 24576}, {524288, 524288}};
    for (const auto& c : cases)
    {
        MemoryPool* sized = MemoryPoolCreate(c.initial);
        ASSERT_NE(sized, nullptr);
        EXPECT_EQ(sized->regions->size, c.regionSize) << c.initial;
        MemoryPoolDestroy(sized);
    }
}

TEST(MemoryPoolTest, CallocZeroesAndAllocationsDoNotOverlap)
{
    MemoryPool* pool = MemoryPoolCreate();
    unsigned char* a = static_cast<unsigned char*>(MemoryPoolAlloc(pool, 24));
    // A non-zero pattern, so that zeroing the next block would show in a[23] if the two
    // overlapped.
    memset(a, 0xAB, 24);
    unsigned char* b = static_cast<unsigned char*>(MemoryPoolCalloc(pool, 4, 8));
    ASSERT_NE(b, nullptr);
    // Holds because both blocks come from the same region, where addresses only grow.
    EXPECT_GE(b, a + 24);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(b[i], 0);
    EXPECT_EQ(a[23], 0xAB);
    MemoryPoolDestroy(pool);
}

TEST(MemoryHooksTest, CopiesTextsThroughTheHooks)
{
    char* copy = CopyCString("metadata");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "metadata");
    HookFree(copy);
    EXPECT_EQ(CopyCString(nullptr), nullptr);

    // One unit more than is copied: the 'c' must not appear, and the terminator has to be written
    // by the copy itself.
    const char16_t units[] = {u'a', u'b', u'c'};
    char16_t* wide = CopyUtf16(units, 2);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(wide), u"ab") << "count units and a terminator";
    HookFree(wide);

    void* aligned = HookAlignedMalloc(40, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
    // Growing may move the block, and the new address must keep the alignment, which plain realloc
    // does not promise.
    aligned = HookAlignedRealloc(aligned, 4000, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
    HookAlignedFree(aligned);
    // Compares addresses, so the table must hold the C library's function itself and not a
    // wrapper.
    EXPECT_EQ(GetMemoryHooks().allocate, &::malloc);
}

TEST(CaseFoldingTest, FoldsTheCoveredRangesOnly)
{
    // Rows with two equal values must come back unchanged. U+00D7, the multiplication sign, is one
    // of them though it lies among the capital letters that start at U+00C0.
    const struct
    {
        char16_t unit;
        char16_t folded;
    } cases[] = {
        {u'A', u'a'},   {u'z', u'z'},   {0x00C0, 0x00E0}, {0x00D7, 0x00D7}, {0x0178, 0x00FF}, {0x0391, 0x03B1},
        {0x0410, 0x0430}, {0x0401, 0x0451}, {0x24B6, 0x24D0}, {0x2160, 0x2170}, {0xFF21, 0xFF41}, {0xFF41, 0xFF41},
        {0x1E00, 0x1E01}, {0x1F08, 0x1F00}, {0x0531, 0x0561},
        // Later or re-cased mappings keep their own value.
        {0x0130, 0x0130}, {0x0400, 0x0400}, {0x1E9E, 0x1E9E}, {0x2126, 0x2126}, {0x212A, 0x212A},
        {0x01C5, 0x01C5}, {0x01C8, 0x01C8}, {0x01CB, 0x01CB}, {0x01F2, 0x01F2},
        // Outside the table.
        {0x2C00, 0x2C00}, {0xA640, 0xA640},
    };
    // Cast to int so that a mismatch prints numbers instead of characters.
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(FoldCaseUtf16(c.unit)), static_cast<int>(c.folded)) << std::hex << int(c.unit);
}

TEST(CaseFoldingTest, ComparesUtf8TextsIgnoringCase)
{
    // The texts differ in the second byte of a two-byte letter, so folding ASCII alone would not
    // match them. The literal is split because B and C are hex digits and would be read as part of
    // the escape.
    EXPECT_TRUE(EqualsIgnoreCaseUtf8("\xC3\x84" "BC", "\xC3\xA4" "bc"));
    // A prefix must not pass in either order, so both ends have to be checked.
    EXPECT_FALSE(EqualsIgnoreCaseUtf8("abc", "abcd"));
    EXPECT_FALSE(EqualsIgnoreCaseUtf8("abcd", "abc"));
    EXPECT_TRUE(EqualsIgnoreCaseUtf8("", ""));
    EXPECT_FALSE(EqualsIgnoreCaseUtf8("", "a"));
    // A letter after a four-byte character is still folded; the line below has two such characters
    // that differ only in the last byte.
    EXPECT_TRUE(EqualsIgnoreCaseUtf8("\xF0\x9F\x98\x80x", "\xF0\x9F\x98\x80X"));
    EXPECT_FALSE(EqualsIgnoreCaseUtf8("\xF0\x9F\x98\x80", "\xF0\x9F\x98\x81"));
    // Invalid bytes compare as themselves, never equal to a valid character or each other.
    EXPECT_FALSE(EqualsIgnoreCaseUtf8("\xC4", "\xC3\x84"));
    // The same invalid byte on both sides matches, and the letter before it is still folded.
    EXPECT_TRUE(EqualsIgnoreCaseUtf8("a\xFF", "A\xFF"));
    EXPECT_FALSE(EqualsIgnoreCaseUtf8("\xFE", "\xFF"));
    EXPECT_TRUE(EqualsIgnoreCaseUtf8(std::string("SYSTEM"), "system"));
    EXPECT_TRUE(EqualsUtf8("mscorlib", "mscorlib"));
    EXPECT_FALSE(EqualsUtf8("mscorlib", "Mscorlib"));
    EXPECT_FALSE(EqualsUtf8("a", nullptr));
}

TEST(WildcardTest, MatchesStarsAndQuestionMarksCaseSensitively)
{
    // In "abcb" the star has to take "bc", as the first b is not the end of the text. The long row
    // of a's has no b to finish on; a matcher that tried every split for every star would take
    // very long there.
    const struct
    {
        const char* text;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"file.txt", "*.txt", true},   {"file.txt", "f??e.*", true},  {"file.txt", "*.TXT", false},
        {"file.txt", "*", true},       {"", "*", true},               {"", "?", false},
        {"abc", "a*c", true},          {"ac", "a*c", true},           {"abcb", "a*b", true},
        {"abcbd", "a*b", false},       {"file.txt", "file.txt", true}, {"file.txt", "file.tx", false},
        {"a.b.c", "*.*.*", true},      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "*a*a*a*a*a*a*a*a*b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchWildcard(c.text, c.pattern), c.matches) << c.text << " ~ " << c.pattern;
    // Neighbouring stars shrink to one, but the stars on both sides of '?' stay, since '?' still
    // asks for one character.
    EXPECT_EQ(CollapseWildcards("a***b**?*"), "a*b*?*");
}

TEST(RuntimeTextTest, FormatsSearchesAndBuildsTheInvalidCastMessage)
{
    EXPECT_EQ(FormatString("%s #%i", "Worker Pool", 3), "Worker Pool #3");
    // Long enough to show that the result is not cut to a small fixed buffer.
    EXPECT_EQ(FormatString("%s", std::string(5000, 'x').c_str()).size(), 5000u);
    EXPECT_TRUE(ContainsFrom("System.Collections", "Collections"));
    EXPECT_TRUE(ContainsFrom("abc", ""));
    EXPECT_FALSE(ContainsFrom("ab", "abc"));
    EXPECT_EQ(FormatInvalidCastMessage("String", "Int32"), "Unable to cast object of type 'String' to type 'Int32'.");
    EXPECT_EQ(FormatInvalidCastMessage(nullptr, "Int32"), "");

    // Starts as its own address, so the null seen below must come from StubClearOut.
    void* cell = &cell;
    EXPECT_EQ(StubClearOut(&cell), 0);
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(StubIdentity(42), 42);
    EXPECT_EQ(StubIdentityPair(1, 2.5), std::make_pair(1, 2.5));
}

TEST(PathNamesTest, SplitsPathsIntoDirectoryAndLastComponent)
{
    // The empty path has "" as its directory but "." as its last component, and a path ending in a
    // slash has an empty last component.
    const struct
    {
        const char* path;
        const char* directory;
        const char* last;
    } cases[] = {
        {"/a/b/app", "/a/b", "app"}, {"/app", "/", "app"}, {"app", ".", "app"}, {"", "", "."}, {"a/b/", "a/b", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(DirectoryName(c.path), c.directory) << c.path;
        EXPECT_EQ(LastPathComponent(c.path), c.last) << c.path;
    }
}

TEST(CommandLineArgumentsTest, KeepsArgumentsAsUtf16AndDerivesTheDataDirectory)
{
    // The last argument is two bytes of UTF-8 that must arrive as the single unit U+00E4.
    const char* arguments[] = {"/a/b/app", "-flag", "\xC3\xA4"};
    SetCommandLineArguments(3, arguments);
    ASSERT_EQ(GetCommandLineArgumentCount(), 3);
    EXPECT_EQ(GetCommandLineArguments()[2], u"\u00E4");

    // With no directory set, the executable's path comes before the first argument, so "/a/b" is
    // not expected here.
    EXPECT_EQ(GetDataDirectory(), DirectoryName(corvan::os::OsEnvironment::GetExecutablePath()) + "/Data");
    SetDataDirectory("/data/set");
    EXPECT_EQ(GetDataDirectory(), "/data/set");
    // Empty counts as not set, so this takes back the directory set above for tests that run later
    // in the process.
    SetDataDirectory("");
    SetCommandLineArguments(0, nullptr);
}
