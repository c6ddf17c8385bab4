#include "Libraries/libcorvan/utils/Utf16Conversion.h"

#include <gtest/gtest.h>

using namespace corvan::utils;

TEST(Utf16ConversionTest, RoundTripsEveryEncodingLength)
{
    const struct
    {
        const char* utf8;
        Utf16String utf16;
    } cases[] = {
        {"", u""},
        {"A", u"A"},
        {"\xC3\xA4", u"\u00E4"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\xF0\x9F\x98\x80", Utf16String{0xD83D, 0xDE00}},
        {"\xF4\x8F\xBF\xBF", Utf16String{0xDBFF, 0xDFFF}},
        {"a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80z", Utf16String{u'a', 0x00E4, 0x20AC, 0xD83D, 0xDE00, u'z'}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(Utf16ToUtf8(c.utf16.c_str()), c.utf8);
        EXPECT_EQ(Utf16ToUtf8Counted(c.utf16.data(), static_cast<int64_t>(c.utf16.size())), c.utf8);
    }
}

TEST(Utf16ConversionTest, InvalidUtf8GivesEmptyOutput)
{
    const char* cases[] = {
        "\xC0\x80",             // overlong zero
        "ok\xE0\x80\xAF",       // overlong slash
        "\xED\xA0\x80",         // surrogate U+D800
        "\xF4\x90\x80\x80",     // above U+10FFFF
        "\x80",                 // lone continuation
        "abc\xE2\x82",          // cut off
        "\xC3\x28",             // bad continuation
        "\xF8\x88\x80\x80\x80", // five-byte form
        "\xFF",
    };
    for (const char* text : cases)
        EXPECT_TRUE(Utf8ToUtf16(text).empty()) << ::testing::PrintToString(std::string(text));
    // Embedded zero bytes are ordinary characters in a counted input.
    EXPECT_EQ(Utf8ToUtf16("a\0b", 3), (Utf16String{u'a', 0, u'b'}));
}

TEST(Utf16ConversionTest, LoneSurrogatesKeepTheirValueAndNeverSwallowOrOverread)
{
    // A lone low surrogate, a high one followed by a letter, and a high one as the last unit.
    const Utf16String lowAlone{0xDC00, u'x'};
    EXPECT_EQ(Utf16ToUtf8(lowAlone.c_str()), "\xED\xB0\x80x");
    const Utf16String highThenLetter{0xD83D, u'A'};
    EXPECT_EQ(Utf16ToUtf8(highThenLetter.c_str()), "\xED\xA0\xBD" "A");
    const Utf16String highLast{u'a', 0xD83D};
    EXPECT_EQ(Utf16ToUtf8(highLast.c_str()), "a\xED\xA0\xBD");
    // The counted form stops at its count even inside a pair.
    const char16_t pair[] = {0xD83D, 0xDE00};
    EXPECT_EQ(Utf16ToUtf8Counted(pair, 1), "\xED\xA0\xBD");
    EXPECT_EQ(Utf16ToUtf8Counted(u"abc", -1), "abc");
    EXPECT_EQ(Utf16ToUtf8(nullptr), "");
}

TEST(Utf16ConversionTest, LenientDecodingMarksInvalidBytes)
{
    const unsigned char bytes[] = {0xC3, 0xA4, 0xFF, 0xE2, 0x82};
    uint32_t value = 0;
    EXPECT_EQ(DecodeUtf8Lenient(bytes, 5, &value), 2u);
    EXPECT_EQ(value, 0xE4u);
    EXPECT_EQ(DecodeUtf8Lenient(bytes + 2, 3, &value), 1u);
    EXPECT_EQ(value, 0xDC00u + 0xFF);
    EXPECT_EQ(DecodeUtf8Lenient(bytes + 3, 2, &value), 1u) << "a cut sequence is not read past the end";
    EXPECT_EQ(DecodeUtf8Lenient(bytes, 0, &value), 0u);
}

// A managed string may hold U+0000 anywhere: a counted conversion converts the whole count, both ways; only the
// uncounted form (a C string) ends at its first zero.
TEST(Utf16ConversionTest, CountedTextKeepsEveryZeroUnit)
{
    struct Case
    {
        Utf16String utf16;
        std::string utf8;
    };
    const Case cases[] = {
        {Utf16String(u"\0ab", 3), std::string("\0ab", 3)},
        {Utf16String(u"x\0y", 3), std::string("x\0y", 3)},
        {Utf16String(u"ab\0", 3), std::string("ab\0", 3)},
        {Utf16String(u"\0", 1), std::string("\0", 1)},
        {Utf16String(u"\u00e4\0\U0001F600\0", 5), std::string("\xC3\xA4\0\xF0\x9F\x98\x80\0", 8)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Utf16ToUtf8Counted(c.utf16.data(), static_cast<int64_t>(c.utf16.size())), c.utf8);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(Utf16ToUtf8(c.utf16.c_str()), std::string(c.utf8.c_str())) << "the C-string form ends at the zero";
    }
}
