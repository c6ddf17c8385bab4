/*
 * Runs byte strings through the UTF-8 to UTF-16 conversion and checks the buffer class built on
 * top of it. Each table row passes through one helper that supplies a guarded output array, and
 * the flag and units it returns are compared with the row. The second test takes one buffer
 * through conversion, a copy under another label, a view of outside units and an assignment that
 * makes it an owner again.
 */
#include "Runtime/Foundation/Utilities/Utf16StringBuffer.h"
#include "Runtime/Foundation/Utilities/Utf8Conversion.h"
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace
{
struct Converted
{
    bool ok;
    std::vector<uint16_t> units;
};

Converted Convert(const char* bytes, size_t length)
{
    // The extra unit is a sentinel: a write beyond one unit per input byte changes it and fails
    // the check of out[length].
    std::vector<uint16_t> out(length + 1, 0xBEEF);
    // Starts above any length in the table, so a conversion that never sets the count fails the
    // bound check.
    size_t written = 12345;
    bool ok = ConvertUtf8ToUtf16(bytes, length, out.data(), written);
    EXPECT_LE(written, length);  // never more than one unit per byte
    EXPECT_EQ(0xBEEF, out[length]);
    out.resize(written);
    return Converted{ok, out};
}
}  // namespace

TEST(ConvertUtf8ToUtf16, ConvertsOrReplacesPerCodePoint)
{
    struct Case
    {
        const char* name;
        const char* bytes;
        bool ok;
        std::vector<uint16_t> expected;
    };
    // A sequence cut off at the end still succeeds with what came before it, so "ab\xe2\x82" gives
    // two units, while a malformed sequence fails and drops even the valid text before it.
    const Case cases[] = {
        {"ascii", "Hi", true, {'H', 'i'}},
        {"two and three bytes", "\xc3\xa9\xe2\x82\xac", true, {0x00E9, 0x20AC}},
        {"outside the basic plane", "a\xf0\x9f\x98\x80z", true, {'a', 0xFFFD, 'z'}},
        {"surrogate code point", "\xed\xa0\x80", true, {0xFFFD}},
        {"above U+10FFFF", "\xf4\x90\x80\x80", true, {0xFFFD}},
        {"truncated at the end", "ab\xe2\x82", true, {'a', 'b'}},
        {"truncated four-byte", "\xf0\x9f", true, {}},
        {"stray continuation byte", "ab\x80", false, {}},
        {"bad continuation", "\xc3(", false, {}},
        {"overlong form", "\xc0\xaf", false, {}},
        {"overlong three-byte", "\xe0\x80\xaf", false, {}},
        {"five-byte lead", "\xf8\x88\x80\x80\x80", false, {}},
        {"invalid after valid text", "good\xff", false, {}},
    };
    for (const Case& c : cases)
    {
        Converted r = Convert(c.bytes, strlen(c.bytes));
        EXPECT_EQ(c.ok, r.ok) << c.name;
        EXPECT_EQ(c.expected, r.units) << c.name;
    }
}

TEST(Utf16StringBuffer, ConvertsOwnsAndViews)
{
    Utf16StringBuffer text = Utf16StringBuffer::FromUtf8("h\xc3\xa9llo");
    ASSERT_EQ(5u, text.GetLength());
    EXPECT_TRUE(text.OwnsData());
    EXPECT_EQ(0x00E9, text.GetData()[1]);
    EXPECT_EQ(kMemUTF16String, text.GetLabel());

    Utf16StringBuffer invalid = Utf16StringBuffer::FromUtf8("bad\xff");
    EXPECT_EQ(0u, invalid.GetLength());

    Utf16StringBuffer empty = Utf16StringBuffer::FromUtf8("");
    EXPECT_EQ(nullptr, empty.GetData());
    EXPECT_FALSE(empty.OwnsData());

    Utf16StringBuffer copy = Utf16StringBuffer::CopyFrom(text, kMemFile);
    EXPECT_EQ(kMemFile, copy.GetLabel());
    ASSERT_EQ(5u, copy.GetLength());
    EXPECT_NE(text.GetData(), copy.GetData());
    // Ten bytes are the five units at two bytes each.
    EXPECT_EQ(0, memcmp(text.GetData(), copy.GetData(), 10));

    const uint16_t managed[] = {'m', 'g', 'd'};
    copy.AssignView(managed, 3);
    EXPECT_FALSE(copy.OwnsData());
    EXPECT_EQ(managed, copy.GetData());

    copy = text;  // frees nothing it does not own, copies under its own label
    EXPECT_TRUE(copy.OwnsData());
    EXPECT_EQ(kMemFile, copy.GetLabel());
    EXPECT_EQ(5u, copy.GetLength());
}
