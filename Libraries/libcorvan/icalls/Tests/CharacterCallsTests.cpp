// The character tables handed to the class library (categories, numeric values, case maps) and the system code page.
#include "Libraries/libcorvan/icalls/mscorlib/System.Text/TextEncoding.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/Char.h"

#include <gtest/gtest.h>

#include <iterator>

namespace corvan::icalls::mscorlib::System
{
namespace
{
struct Tables
{
    const uint8_t* categories = nullptr;
    const uint8_t* numericIndexes = nullptr;
    const double* numericValues = nullptr;
    const uint16_t* lowerLow = nullptr;
    const uint16_t* lowerHigh = nullptr;
    const uint16_t* upperLow = nullptr;
    const uint16_t* upperHigh = nullptr;
};

Tables HandedOutTables()
{
    Tables t;
    Char::GetDataTables(&t.categories, &t.numericIndexes, &t.numericValues, &t.lowerLow, &t.lowerHigh, &t.upperLow,
                        &t.upperHigh);
    return t;
}

TEST(CharacterTablesTest, HandsOutTheTablesInParameterOrder)
{
    const Tables t = HandedOutTables();
    EXPECT_EQ(t.categories, CharacterTables::s_Categories);
    EXPECT_EQ(t.numericIndexes, CharacterTables::s_NumericIndexes);
    EXPECT_EQ(t.numericValues, CharacterTables::s_NumericValues);
    EXPECT_EQ(t.lowerLow, CharacterTables::s_LowerCaseLow);
    EXPECT_EQ(t.lowerHigh, CharacterTables::s_LowerCaseHigh);
    EXPECT_EQ(t.upperLow, CharacterTables::s_UpperCaseLow);
    EXPECT_EQ(t.upperHigh, CharacterTables::s_UpperCaseHigh);

    // Slots the caller does not pass are skipped, not written through.
    const uint16_t* upperHigh = nullptr;
    Char::GetDataTables(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &upperHigh);
    EXPECT_EQ(upperHigh, CharacterTables::s_UpperCaseHigh);
}

TEST(CharacterTablesTest, TablesHaveTheSizesTheClassLibraryIndexes)
{
    EXPECT_EQ(std::size(CharacterTables::s_Categories), 65536u);
    EXPECT_EQ(std::size(CharacterTables::s_NumericIndexes), 12944u);
    EXPECT_EQ(std::size(CharacterTables::s_NumericValues), 58u);
    EXPECT_EQ(std::size(CharacterTables::s_LowerCaseLow), 9424u);
    EXPECT_EQ(std::size(CharacterTables::s_LowerCaseHigh), 223u);
    EXPECT_EQ(std::size(CharacterTables::s_UpperCaseLow), 9450u);
    EXPECT_EQ(std::size(CharacterTables::s_UpperCaseHigh), 223u);
}

TEST(CharacterTablesTest, CategoriesFollowTheUnicodeDatabase)
{
    struct Case
    {
        char16_t unit;
        int category;
    };
    const Case cases[] = {
        {u'A', 0},     {u'a', 1},     {0x01C5, 2} /* Dz with caron: title case */, {0x02B0, 3}, {0x05D0, 4},
        {0x0300, 5},   {0x0903, 6},   {0x20DD, 7},  {u'0', 8},   {0x2160, 9},  {0x00B2, 10}, {u' ', 11},
        {0x00A0, 11},  {0x2028, 12},  {0x2029, 13}, {u'\t', 14}, {0x00AD, 15}, {u'_', 18},   {u'-', 19},
        {u'(', 20},    {u')', 21},    {0x00AB, 22}, {0x00BB, 23}, {u'!', 24},  {u'+', 25},   {u'$', 26},
        {u'^', 27},    {0x00A9, 28},
        // Units inside the ranges the database lists only by their first and last members.
        {0x4E00, 4},   {0x7FFF, 4},   {0x9FFF, 4},  {0xAC00, 4}, {0xC000, 4},  {0xD7A3, 4},
        {0xD800, 16},  {0xDB80, 16},  {0xDC00, 16}, {0xDFFF, 16}, {0xE000, 17}, {0xF000, 17}, {0xF8FF, 17},
        // Unassigned units, including the ones between and after the ranges.
        {0x0378, 29},  {0xD7A4, 29},  {0xFFFE, 29}, {0xFFFF, 29},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharacterTables::s_Categories[c.unit], c.category) << std::hex << int(c.unit);
}

TEST(CharacterTablesTest, NumericValuesAreTheFixedListAndUnitsPointAtTheirValue)
{
    const double* values = CharacterTables::s_NumericValues;
    for (int i = 0; i <= 20; ++i)
        EXPECT_EQ(values[i], i);
    const double named[] = {30, 40, 50, 60, 70, 80, 90, 100, 500, 1000, 5000, 10000, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (size_t i = 0; i < std::size(named); ++i)
        EXPECT_EQ(values[21 + i], named[i]) << "entry " << 21 + i;
    for (int i = 42; i < 57; ++i)
        EXPECT_EQ(values[i], 0.0) << "entry " << i;
    EXPECT_EQ(values[CharacterTables::kNoNumericValue], -1.0);

    struct Case
    {
        char16_t unit;
        double value;
    };
    const Case cases[] = {
        {u'0', 0}, {u'5', 5}, {u'9', 9}, {0x0669, 9} /* Arabic-Indic nine */, {0x00B2, 2}, {0x2164, 5} /* Roman five */,
        {0x216F, 1000}, {0x2182, 10000}, {0x2473, 20} /* circled twenty */, {0x325A, 30}, {0x3289, 10},
        // No value, or a value the fixed list lacks (fractions, 21, 100000): read as none.
        {u'A', -1}, {0x00BD, -1} /* one half */, {0x0F33, -1} /* minus one half */, {0x3251, -1} /* twenty-one */,
        {0x2188, -1} /* one hundred thousand */,
    };
    for (const Case& c : cases)
    {
        const uint8_t index = CharacterTables::s_NumericIndexes[c.unit];
        EXPECT_EQ(values[index], c.value) << std::hex << int(c.unit);
        if (c.value < 0)
        {
            EXPECT_EQ(index, CharacterTables::kNoNumericValue) << std::hex << int(c.unit);
        }
    }
    // A value points at the first entry that holds it, not at the later repeats.
    EXPECT_EQ(CharacterTables::s_NumericIndexes[u'0'], 0);
    EXPECT_EQ(CharacterTables::s_NumericIndexes[u'8'], 8);
}

TEST(CharacterTablesTest, CaseMapsHoldTheSimpleMappings)
{
    struct Case
    {
        char16_t unit;
        char16_t lower;
        char16_t upper;
    };
    const Case cases[] = {
        {u'A', u'a', u'A'},       {u'a', u'a', u'A'},       {u'1', u'1', u'1'},
        {0x00B5, 0x00B5, 0x039C} /* micro sign */,        {0x00FF, 0x00FF, 0x0178},
        {0x0130, 0x0069, 0x0130} /* dotted capital I */,  {0x017F, 0x017F, 0x0053} /* long s */,
        {0x01C5, 0x01C6, 0x01C4} /* title-case digraph */, {0x03A3, 0x03C3, 0x03A3}, {0x03C2, 0x03C2, 0x03A3},
        {0x0410, 0x0430, 0x0410}, {0x1E9E, 0x00DF, 0x1E9E}, {0x2126, 0x03C9, 0x2126} /* ohm */,
        {0x24B6, 0x24D0, 0x24B6}, {0x24CF, 0x24E9, 0x24CF}, {0x24D0, 0x24D0, 0x24B6}, {0x24E9, 0x24E9, 0x24CF},
    };
    for (const Case& c : cases)
    {
        if (c.unit < CharacterTables::kLowerCaseLowCount)
        {
            EXPECT_EQ(CharacterTables::s_LowerCaseLow[c.unit], c.lower) << std::hex << int(c.unit);
        }
        EXPECT_EQ(CharacterTables::s_UpperCaseLow[c.unit], c.upper) << std::hex << int(c.unit);
    }

    const uint32_t high = CharacterTables::kCaseHighFirst;
    EXPECT_EQ(CharacterTables::s_LowerCaseHigh[0xFF21 - high], 0xFF41);  // full-width A
    EXPECT_EQ(CharacterTables::s_LowerCaseHigh[0xFF41 - high], 0xFF41);
    EXPECT_EQ(CharacterTables::s_UpperCaseHigh[0xFF41 - high], 0xFF21);  // full-width a
    EXPECT_EQ(CharacterTables::s_UpperCaseHigh[0xFF21 - high], 0xFF21);
    EXPECT_EQ(CharacterTables::s_UpperCaseHigh[0xFFFF - high], 0xFFFF);
}

TEST(SystemCodePageTest, IsUtf8WithItsFlagAndNoName)
{
    for (int32_t wanted : {0, 1})
    {
        int32_t codePage = wanted;
        EXPECT_EQ(Text::TextEncoding::GetSystemCodePage(&codePage), nullptr);
        EXPECT_EQ(codePage, 268435459) << "3 | 0x10000000";
    }
}

TEST(SystemCodePageTest, CharsetNamesWalkTheAliasTable)
{
    struct Case
    {
        const char* charset;
        int32_t code;
    };
    const Case cases[] = {
        {"US-ASCII", 1},         {"iso_646.irv:1991", 1}, {"UTF-7", 2},         {"utf-8", 3 | 0x10000000},
        {"X-Unicode-2-0-UTF-8", 3 | 0x10000000},          {"UCS-2", 4},         {"UTF-16BE", 5},
        {"ISO-8859-1", 6},
        // The upper-case alias never matches a normalised name.
        {"UTF-16LE", -1},        {"KOI8-R", -1},          {"", -1},
        // The UTF-8 flag of an unknown name leaves -1 as it is.
        {"x-utf-8-variant", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text::TextEncoding::CodePageOfCharset(c.charset), c.code) << c.charset;
}
} // namespace
} // namespace corvan::icalls::mscorlib::System
