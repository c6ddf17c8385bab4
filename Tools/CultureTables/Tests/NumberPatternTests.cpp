// The locale data's number patterns reduced to the class library's pattern indices, group sizes and digits, and
// the values file's escapes for characters one cannot see.
#include "Tools/CultureTables/CultureSources.h"
#include "Tools/CultureTables/NumberPatterns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace culturetables
{
namespace
{
TEST(NumberPatternTest, ShapesGroupsAndDigits)
{
    struct Case
    {
        const char* pattern;
        const char* positive;
        const char* negative;
        std::vector<int32_t> groups;
        int32_t fractionDigits;
    };
    // Group sizes are read from the decimal point leftwards, and the marks before the leftmost
    // comma set no size: "#,##,##0.###" gives 3, then 2, and "#,#,##0" gives 3, then 1.
    const Case cases[] = {
        {"#,##0.###", "n", "-n", {3}, 3},
        {"#,##,##0.###", "n", "-n", {3, 2}, 3},
        {"#,##0\xC2\xA0%", "n %", "-n %", {3}, 0},                       // no-break space
        {"\xC2\xA4#,##0.00;(\xC2\xA4#,##0.00)", "$n", "($n)", {3}, 2},   // an explicit negative form
        {"\xE2\x80\x8F#,##0.00\xC2\xA0\xC2\xA4;\xE2\x80\x8F-#,##0.00\xC2\xA0\xC2\xA4", "n $", "-n $", {3}, 2},
        {"\xC2\xA4\xC2\xA0#,##0.00", "$ n", "-$ n", {3}, 2},
        {"\xC2\xA4#,##0", "$n", "-$n", {3}, 0},
        {"0.00", "n", "-n", {3}, 2},                                     // no grouping marks
        {"#,#,##0", "n", "-n", {3, 1}, 0},
    };
    for (const Case& c : cases)
    {
        // A fresh pattern for each case keeps the results of one parse out of the next.
        NumberPattern pattern;
        std::string error;
        // A failed parse ends the test here, so the fields are compared only after a success.
        ASSERT_TRUE(ParseNumberPattern(c.pattern, &pattern, &error)) << c.pattern << ": " << error;
        EXPECT_EQ(pattern.positive, c.positive) << c.pattern;
        EXPECT_EQ(pattern.negative, c.negative) << c.pattern;
        EXPECT_EQ(pattern.groupSizes, c.groups) << c.pattern;
        EXPECT_EQ(pattern.maximumFractionDigits, c.fractionDigits) << c.pattern;
    }
}

TEST(NumberPatternTest, PatternsWithoutDigitsOrWithUnknownCharactersAreRefused)
{
    // The first three have no digits, "kr" holds letters no shape knows, "#,##0;" announces a
    // negative form and leaves it empty, and the byte FF cannot occur in UTF-8.
    for (const char* bad : {"", "%", "\xC2\xA4", "#,##0 kr", "#,##0;", "\xFF#0"})
    {
        NumberPattern pattern;
        std::string error;
        EXPECT_FALSE(ParseNumberPattern(bad, &pattern, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(NumberPatternTest, ShapesMapToTheClassLibrarysIndices)
{
    // Each table has its own numbering, so the same kind of shape gets different indices: "(n)" is
    // 0 for numbers, while "(n $)" is 15 for currency.
    EXPECT_EQ(NumberNegativePatternIndex("(n)"), 0);
    EXPECT_EQ(NumberNegativePatternIndex("-n"), 1);
    EXPECT_EQ(NumberNegativePatternIndex("n -"), 4);
    EXPECT_EQ(PercentPositivePatternIndex("n %"), 0);
    EXPECT_EQ(PercentPositivePatternIndex("% n"), 3);
    // Blanks are part of the shape: "-n%" and "-n %" are different entries.
    EXPECT_EQ(PercentNegativePatternIndex("-n%"), 1);
    EXPECT_EQ(PercentNegativePatternIndex("n- %"), 11);
    EXPECT_EQ(CurrencyPositivePatternIndex("n $"), 3);
    EXPECT_EQ(CurrencyNegativePatternIndex("($n)"), 0);
    EXPECT_EQ(CurrencyNegativePatternIndex("-n $"), 8);
    EXPECT_EQ(CurrencyNegativePatternIndex("-$ n"), 9);
    EXPECT_EQ(CurrencyNegativePatternIndex("(n $)"), 15);
    // A bare "n" is refused too, since a negative shape needs a sign or brackets.
    for (const char* unknown : {"", "n", "--n", "$n$"})
    {
        EXPECT_EQ(NumberNegativePatternIndex(unknown), -1) << unknown;
        EXPECT_EQ(CurrencyNegativePatternIndex(unknown), -1) << unknown;
    }
}

TEST(NumberPatternTest, QuotedValuesWriteEscapedCharacters)
{
    // The doubled backslash puts a literal backslash, "u" and four digits into the value;
    // ValueText turns them into the character, here U+00A0 as C2 A0.
    EXPECT_EQ(ValueText("\"\\u00A0\""), "\xC2\xA0");
    EXPECT_EQ(ValueText("\"\\u061C+\""), "\xD8\x9C+");
    EXPECT_EQ(ValueText("\"a b\""), "a b");
    // Outside quotes, and where no four hexadecimal digits follow, the text stays as written.
    EXPECT_EQ(ValueText("\\u00A0"), "\\u00A0");
    // "G" is no hexadecimal digit, and in the next case the closing quote comes after only two
    // digits.
    EXPECT_EQ(ValueText("\"\\u00G0\""), "\\u00G0");
    EXPECT_EQ(ValueText("\"x\\u00\""), "x\\u00");
}
} // namespace
} // namespace culturetables
