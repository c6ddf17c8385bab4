/*
 * Pins down the text form, the version 4 bit layout and the folding of a GUID made of four 32-bit
 * words.
 */
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "Runtime/Foundation/Utilities/GUID.h"

namespace
{
std::string Text(const core::string& s) { return std::string(s.c_str(), s.size()); }
}

TEST(GUID, WritesEachWordLowestNibbleFirst)
{
    // Each word is written with its digits reversed: 0x12345678 becomes 87654321, and a final word
    // of 1 becomes 10000000.
    const struct { GUID guid; const char* text; } cases[] = {
        {GUID(0x12345678, 0, 0, 1), "87654321" "00000000" "00000000" "10000000"},
        {GUID(0xfedcba98, 0x76543210, 0x0f0f0f0f, 0xa0000005), "89abcdef" "01234567" "f0f0f0f0" "5000000a"},
        {GUID(), "00000000000000000000000000000000"},
    };
    for (const auto& c : cases)
    {
        const core::string text = c.guid.ToText();
        EXPECT_EQ(Text(text), c.text);
        EXPECT_EQ(text.get_memory_label(), kMemString);
    }
}

TEST(GUID, GeneratesDistinctVersion4IdentifiersAndClears)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i)
    {
        GUID guid;
        guid.Generate();
        ASSERT_TRUE(guid.IsValid());
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(guid.data);
        // The high nibble of byte 6 holds the version, and the top two bits of byte 8 hold the
        // variant, binary 10.
        EXPECT_EQ(bytes[6] >> 4, 4);
        EXPECT_EQ(bytes[8] >> 6, 2);
        EXPECT_TRUE(seen.insert(Text(guid.ToText())).second);
        guid.Clear();
        EXPECT_FALSE(guid.IsValid());
        EXPECT_EQ(guid, GUID());
    }
}

TEST(GUID, FoldsLikeAHash128)
{
    // The fold is an XOR of the words, so equal words cancel out, while 1, 2, 4 and 8 combine to
    // 15.
    EXPECT_EQ(FoldHash128(GUID(7, 7, 7, 7)), 0u);
    EXPECT_EQ(FoldHash128(GUID(1, 2, 4, 8)), 15u);
}
