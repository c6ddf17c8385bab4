#include "Runtime/Foundation/Utilities/FormatPlaceholders.h"
#include "Runtime/Foundation/Utilities/StringUtilities.h"
#include <gtest/gtest.h>
#include <string>

namespace
{
std::string Joined(const StringArray& parts)
{
    std::string out;
    for (const core::string& part : parts)
        out += std::string("[") + part.c_str() + "]";
    return out;
}
}  // namespace

TEST(SplitString, SkipsEmptyPiecesAndKeepsTheRestInTheLastPart)
{
    struct Case
    {
        const char* text;
        int maxParts;
        const char* expected;
    };
    const Case cases[] = {
        {"a,,b,", 0, "[a][b]"},
        {"a,b,c", 2, "[a][b,c]"},
        {"a,b,c", 1, "[a,b,c]"},
        {"a,b,c", -1, "[a][b][c]"},
        {",,a,b", 2, "[a][b]"},
        {"", 0, ""},
        {",,,", 0, ""},
        {"single", 0, "[single]"},
    };
    for (const Case& c : cases)
    {
        StringArray parts;
        SplitString(core::string(c.text), ',', parts, c.maxParts);
        EXPECT_EQ(c.expected, Joined(parts)) << c.text << " max " << c.maxParts;
    }

    StringArray labelled;
    SplitString(core::string("x;y", kMemFile), ';', labelled);
    ASSERT_EQ(2u, labelled.size());
    EXPECT_EQ(kMemFile, labelled[1].get_memory_label());

    EXPECT_EQ("[p][q]", Joined(SplitBuffer("p\nq\n\n", 5, '\n')));
}

TEST(TrimString, CutsCharactersOfTheSetAtBothEnds)
{
    EXPECT_EQ("a b", TrimString(core::string("  a b \t")));
    EXPECT_EQ("x", TrimString(core::string("--x--"), "-"));
    EXPECT_TRUE(TrimString(core::string("----"), "-").empty());
    EXPECT_EQ(kMemFile, TrimString(core::string(" in file ", kMemFile)).get_memory_label());
}

TEST(ByteCountToText, SwitchesUnitAtHalfOfIt)
{
    struct Case
    {
        int64_t count;
        const char* expected;
    };
    const Case cases[] = {
        {-1, "Unknown"},
        {0, "0 B"},
        {511, "511 B"},
        {512, "0.5 KB"},
        {1536, "1.5 KB"},
        {524287, "512.0 KB"},
        {524288, "0.5 MB"},
        {536870911, "512.0 MB"},
        {536870912, "0.50 GB"},
        {int64_t(3) << 30, "3.00 GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, std::string(ByteCountToText(c.count).c_str())) << c.count;
}

TEST(FormatPlaceholders, InsertsArgumentsAndKeepsUnknownPlaceholders)
{
    struct Case
    {
        const char* format;
        const char* expected;
    };
    const char* const args[] = {"x", "y"};
    const Case oneArgument[] = {
        {"{0}-{5}", "x-{5}"},
        {"{{0}}", "{0}"},
        {"{12}", "y"},  // only the first digit counts: argument 1
        {"{0:width}!", "x!"},
        {"a{name}b", "ab"},
        {"lone } stays", "lone } stays"},
        {"cut {0", "cut x"},
        {"cut {", "cut "},
        {"{9", "{9"},
    };
    for (const Case& c : oneArgument)
        EXPECT_EQ(c.expected, std::string(FormatPlaceholdersList(c.format, args, 2).c_str())) << c.format;

    EXPECT_EQ("Sprite hero matches more than one atlases (ui). Default to first atlas.",
              std::string(FormatPlaceholders("Sprite {0} matches more than one atlases ({1}). Default to first atlas.", "hero", "ui", nullptr).c_str()));
    EXPECT_EQ("{{0}} as is", std::string(FormatPlaceholders("{{0}} as is", nullptr).c_str()));
    EXPECT_EQ("j b", std::string(FormatPlaceholders("{9} {10}", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", nullptr).c_str()));
}

TEST(FormatPlaceholders, BuildsLongResults)
{
    std::string big(5000, 'b');
    core::string result = FormatPlaceholders("<{0}{0}>", big.c_str(), nullptr);
    EXPECT_EQ(10002u, result.size());
    EXPECT_EQ('<', result[0]);
    EXPECT_EQ('>', result[10001]);
}

TEST(FormatString, CutsOutputAtTheBoundWithoutOverflow)
{
    std::string big(20000, 'z');
    core::string cut = FormatString("%s", big.c_str());
    EXPECT_EQ(size_t(kFormatStringMaxLength), cut.size());
    EXPECT_EQ(10239u, cut.size());
    EXPECT_EQ(std::string(10239, 'z'), cut.c_str());

    core::string exact = FormatString("%s", std::string(10239, 'q').c_str());
    EXPECT_EQ(10239u, exact.size());

    EXPECT_EQ("7 items, 2.50", FormatString("%d items, %.2f", 7, 2.5));
    EXPECT_EQ(kMemTempAlloc, FormatStringTemp("%d", 1).get_memory_label());
    EXPECT_EQ(kMemString, FormatString("%d", 1).get_memory_label());

    char small[4];
    EXPECT_EQ(6, FormatToBuffer(small, sizeof(small), "%s", "abcdef"));
    EXPECT_STREQ("abc", small);
}

TEST(StringComparison, PrefixSuffixAndFolding)
{
    EXPECT_TRUE(StartsWith("prefix-rest", "prefix"));
    EXPECT_TRUE(StartsWith("anything", ""));
    EXPECT_FALSE(StartsWith("pre", "prefix"));
    EXPECT_TRUE(StartsWithCaseInsensitive("PreFix", "prefix"));
    EXPECT_TRUE(EndsWith("file.txt", 8, ".txt", 4));
    EXPECT_FALSE(EndsWith("txt", 3, ".txt", 4));
    EXPECT_TRUE(EndsWithCaseInsensitive("FILE.TMP", 8, ".tmp", 4));

    EXPECT_EQ(0, CompareStrings("same", "same"));
    EXPECT_LT(0, CompareStrings("\xe9", "z"));  // unsigned bytes
    EXPECT_GT(0, CompareStrings("ab", "abc"));
    EXPECT_EQ(0, CompareCaseInsensitive("MiXeD", "mixed"));
    EXPECT_GT(0, CompareCaseInsensitive("a", "B"));
    EXPECT_EQ(0, CompareCaseInsensitiveN("HEADer", "headings", 4));
    EXPECT_EQ(0, CompareCaseInsensitiveN("ab", "ab", 10));  // stops at the end of a
}

TEST(StringConversion, ParsesAndPrintsNumbers)
{
    size_t consumed = 0;
    EXPECT_FLOAT_EQ(-12.25f, StringToFloat("-12.25xyz", &consumed));
    EXPECT_EQ(6u, consumed);
    EXPECT_FLOAT_EQ(3.0f, StringToFloat("3e5", &consumed));  // no exponent
    EXPECT_EQ(1u, consumed);
    EXPECT_FLOAT_EQ(0.5f, StringToFloat("+.5"));
    EXPECT_EQ(-42, StringToLong("-42"));
    EXPECT_EQ(18446744073709551615ull, StringToUInt64("18446744073709551615"));

    EXPECT_EQ("-7", IntToString(-7));
    EXPECT_EQ("4294967295", UIntToString(4294967295u));
    EXPECT_EQ("-9223372036854775808", Int64ToString(INT64_MIN));
    EXPECT_EQ("18446744073709551615", UInt64ToString(UINT64_MAX));
    EXPECT_EQ("1.500000", FloatToString(1.5f));
}

TEST(StringConversion, HexRoundTripsHighDigitFirst)
{
    const uint8_t bytes[] = {0x00, 0x1f, 0xa0, 0xff};
    char hex[9] = {};
    BytesToHex(bytes, 4, hex);
    EXPECT_STREQ("001fa0ff", hex);

    uint8_t back[4] = {};
    HexToBytes("001FA0ff", 4, back);
    EXPECT_EQ(0, memcmp(bytes, back, 4));
}
