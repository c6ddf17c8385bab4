/*
 * Checks a CRC-32 routine against a fixed check value, against zlib on 300 growing inputs, and
 * against itself when the data arrives in pieces.
 */
#include <gtest/gtest.h>
#include <zlib.h>
#include <string>
#include "Runtime/Foundation/Utilities/CRC32Table.h"

TEST(CRC32Table, MatchesThePublishedCheckValueAndZlibOnEveryLength)
{
    EXPECT_EQ(CRC32Table::OfText("123456789"), 0xCBF43926u);
    EXPECT_EQ(CRC32Table::OfText(""), 0u);
    EXPECT_EQ(CRC32Table::OfText(nullptr), 0u);
    std::string text;
    for (int i = 0; i < 300; ++i)
    {
        text.push_back(static_cast<char>(i * 37 + 11));
        const uint32_t expected = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
        ASSERT_EQ(CRC32Table::Of(text.data(), text.size()), expected) << i;
    }
}

TEST(CRC32Table, UpdatingInPiecesGivesTheWholeBlocksValue)
{
    const char text[] = "m_LocalPosition.z";
    uint32_t crc = CRC32Table::kInitial;
    // sizeof counts the terminating zero, so 18 means 17 characters: five pieces of 3 bytes, then
    // one of 2 at i = 15.
    for (size_t i = 0; i + 1 < sizeof(text); i += 3)
        crc = CRC32Table::Update(crc, text + i, std::min<size_t>(3, sizeof(text) - 1 - i));
    EXPECT_EQ(CRC32Table::Finish(crc), CRC32Table::OfText(text));
}
