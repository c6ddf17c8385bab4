// The level text form: a level reads back to the same values, every refused text names its line and reason, and
// damaged copies of a sample (cut at every length, bits flipped, huge numbers) are refused or read, never crash the
// reader, and whatever reads keeps the grid's rules.
#include "Managed/Game/Native/LevelText.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using namespace game_content;

// The C++ literal doubles its backslashes: the text itself holds Two\\ends\nhere, which the reader
// turns into one backslash and a line break. The tiles point at each other: (0, 0) has the
// connection 1,1 and (1, 1) has -1,-1 back.
constexpr const char kSample[] = "# two tiles facing each other\n"
                                 "size = 3x2\n"
                                 "grid = hex\n"
                                 "index = 7\n"
                                 "name = Two\\\\ends\\nhere\n"
                                 "noticeTitle = \\x20Look\n"
                                 "noticeText = Turn the tiles\n"
                                 "tile = 0 0 0 1,1\n"
                                 "tile = 1 1 3 -1,-1 0,1\n";

// What a read level keeps to, whatever text it came from.
void ExpectWithinTheRules(const LevelTextValues& level)
{
    EXPECT_GE(level.width, 1);
    EXPECT_LE(level.width, kMaxLevelSide);
    EXPECT_GE(level.height, 1);
    EXPECT_LE(level.height, kMaxLevelSide);
    for (const LevelTextTile& tile : level.tiles)
    {
        // Coordinates count from zero, so the width and the height themselves are already off the
        // grid.
        EXPECT_TRUE(tile.x >= 0 && tile.x < level.width && tile.y >= 0 && tile.y < level.height);
        // A rotation is a number of steps, six on a hex grid and four on a square one, and the
        // full turn itself is not a valid value.
        EXPECT_TRUE(tile.rotation >= 0 && tile.rotation < (level.isHex ? 6 : 4));
        EXPECT_LE(tile.connections.size(), 6u);
    }
}

TEST(LevelTextTests, TheSampleReadsWithItsEscapesAndWritesBackToTheSameValues)
{
    LevelTextValues level;
    std::string error;
    ASSERT_TRUE(ReadLevelText(kSample, level, error)) << error;
    EXPECT_EQ(level.width, 3);
    EXPECT_EQ(level.height, 2);
    EXPECT_TRUE(level.isHex);
    EXPECT_EQ(level.index, 7);
    EXPECT_EQ(level.name, "Two\\ends\nhere");
    EXPECT_EQ(level.noticeTitle, " Look") << "an escaped edge space survives the trimming";
    // This has to stop the test when it fails, because the lines below index the second tile and
    // its connections.
    ASSERT_EQ(level.tiles.size(), 2u);
    EXPECT_EQ(level.tiles[1].x, 1);
    EXPECT_EQ(level.tiles[1].rotation, 3);
    ASSERT_EQ(level.tiles[1].connections.size(), 2u);
    EXPECT_EQ(level.tiles[1].connections[0].dx, -1);
    EXPECT_EQ(level.tiles[1].connections[0].dy, -1);

    LevelTextValues again;
    ASSERT_TRUE(ReadLevelText(WriteLevelText(level), again, error)) << error << "\n" << WriteLevelText(level);
    EXPECT_EQ(WriteLevelText(again), WriteLevelText(level));
    EXPECT_EQ(again.name, level.name);
    EXPECT_EQ(again.noticeTitle, level.noticeTitle);
}

TEST(LevelTextTests, AnyNameAndNoticeTextRoundTrips)
{
    LevelTextValues level;
    // 2147483647 is the largest index the reader takes. The level has no tiles, so this test also
    // relies on an empty tile list being readable.
    level.width = 2, level.height = 2, level.isHex = false, level.index = 2147483647;
    // These are texts that a plain "key = value" line could lose or misread: edge spaces that
    // trimming removes, line breaks that would end the line, backslashes that look like escapes, a
    // leading '#', further '=' signs, control characters and characters of several UTF-8 bytes.
    for (const std::string& text : {std::string(), std::string("  two spaces  "), std::string("tab\tin\tthe middle\t"), std::string("a\\b\\\\c"),
                                   std::string("line\r\nbreaks\n"), std::string("# not a comment"), std::string("key = value = more"),
                                   std::string("\x01\x1f\x7f", 3), std::string("Ärger ☃ 😀")})
    {
        level.name = level.noticeTitle = level.noticeText = text;
        LevelTextValues back;
        std::string error;
        ASSERT_TRUE(ReadLevelText(WriteLevelText(level), back, error)) << error << " for '" << text << "'";
        EXPECT_EQ(back.name, text);
        EXPECT_EQ(back.noticeText, text);
    }
}

TEST(LevelTextTests, BadTextsAreRefusedNamingTheLineAndTheReason)
{
    const std::string head = "size = 3x2\ngrid = hex\nindex = 0\nname = n\n";
    struct Case
    {
        std::string text, error;
    };
    // Messages are compared whole, so rewording one in the reader means changing it here. Texts
    // with a single bad line show that its own error is reported ahead of the missing keys. The
    // bytes C3 28 are written as escapes, so the UTF-8 check has to look at the decoded value. In
    // the tile with seven connections the last repeats the first, yet the count is the reason
    // given.
    const Case cases[] = {
        {"grid = hex\nindex = 0\nname = n\n", "the level has no 'size' line"},
        {"size = 3x2\nindex = 0\nname = n\n", "the level has no 'grid' line"},
        {"size = 3\ngrid = hex\nindex = 0\nname = n\n", "line 1: the size is WxH, such as 3x2"},
        {"size = 0x2\n", "line 1: each side of the size is 1 to 64"},
        {"size = 65x2\n", "line 1: each side of the size is 1 to 64"},
        {"size = 99999999999x2\n", "line 1: the size is WxH, such as 3x2"},
        {"size = 3x2\nsize = 3x2\n", "line 2: 'size' is given twice"},
        {"grid = triangle\n", "line 1: the grid is 'hex' or 'square'"},
        {"index = -1\n", "line 1: the index is a whole number from 0 to 2147483647"},
        {"index = 2147483648\n", "line 1: the index is a whole number from 0 to 2147483647"},
        {"colour = red\n", "line 1: unknown key 'colour'"},
        {"just words\n", "line 1: expected 'key = value'"},
        {"name = a\\qb\n", "line 1: an unknown escape \\q in a text value (\\\\, \\n, \\r, \\t and \\xHH are known)"},
        {"name = ends in \\\n", "line 1: a text value ends in a lone \\"},
        {"name = \\xC3\\x28\n", "line 1: a text value that is not UTF-8"},
        {"name = " + std::string(1025, 'a') + "\n", "line 1: a text value holds at most 1024 bytes"},
        {head + "tile = 0 0\n", "line 5: a tile needs X Y ROTATION and its connections DX,DY ..."},
        {head + "tile = 0 0 x\n", "line 5: a tile's X, Y and ROTATION are whole numbers"},
        {head + "tile = 0 0 0 1;1\n", "line 5: a connection is DX,DY, not '1;1'"},
        {head + "tile = 3 0 0\n", "line 5: the tile (3, 0) is off the 3x2 grid"},
        {head + "tile = 0 -1 0\n", "line 5: the tile (0, -1) is off the 3x2 grid"},
        {head + "tile = 0 0 6\n", "line 5: a tile's rotation is 0 to 5 on this grid"},
        {head + "tile = 0 0 0 1,0\n", "line 5: the connection 1,0 is no direction of the hex grid"},
        {head + "tile = 0 0 0 0,1 0,1\n", "line 5: the connection 0,1 is given twice"},
        {head + "tile = 0 0 0 0,1 1,1 1,-1 0,-1 -1,-1 -1,1 0,1\n", "line 5: a tile has at most six connections"},
        {head + "tile = 1 1 0\n\n# two\ntile = 1 1 2\n", "line 8: two tiles at (1, 1)"},
        {"size = 2x2\ngrid = square\nindex = 0\nname = n\ntile = 0 0 4\n", "line 5: a tile's rotation is 0 to 3 on this grid"},
        {"size = 2x2\ngrid = square\nindex = 0\nname = n\ntile = 0 0 0 1,1\n", "line 5: the connection 1,1 is no direction of the square grid"},
    };
    for (const Case& c : cases)
    {
        LevelTextValues level;
        // A marker that no case contains, so a name stored before the refusal would show.
        level.name = "untouched";
        std::string error;
        EXPECT_FALSE(ReadLevelText(c.text, level, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(level.name, "untouched") << "a refused text leaves the values alone";
    }
}

TEST(LevelTextTests, EveryCutOfTheSampleIsReadOrRefusedWithinTheRules)
{
    const std::string sample = kSample;
    // The range includes the full length, so the undamaged sample passes through the same checks
    // as its cuts.
    for (size_t length = 0; length <= sample.size(); ++length)
    {
        LevelTextValues level;
        std::string error;
        if (ReadLevelText(sample.substr(0, length), level, error))
            ExpectWithinTheRules(level);
        else
            EXPECT_FALSE(error.empty()) << length;
    }
}

TEST(LevelTextTests, TenThousandBitFlipsNeverCrashTheReaderAndWhatReadsKeepsTheRules)
{
    // The standard fixes the sequence of std::mt19937 for a given seed, so the same bits are
    // flipped on each run and platform.
    std::mt19937 random(67);
    const std::string sample = kSample;
    int read = 0;
    for (int i = 0; i < 10000; ++i)
    {
        std::string damaged = sample;
        // One number picks both the byte and the bit: 19 means byte 2 and bit 3, thus the mask 8.
        const size_t bit = random() % (damaged.size() * 8);
        damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
        LevelTextValues level;
        std::string error;
        if (ReadLevelText(damaged, level, error))
        {
            ++read;
            ExpectWithinTheRules(level);
            LevelTextValues again;
            // A flip can put unusual characters into a name or notice, so the writer must be able
            // to express whatever the reader let through.
            EXPECT_TRUE(ReadLevelText(WriteLevelText(level), again, error)) << error;
        }
        else
            EXPECT_FALSE(error.empty());
    }
    // Without this a reader that refused everything would pass the test.
    EXPECT_GT(read, 0) << "flips in comments and texts still read";
}

TEST(LevelTextTests, HugeNumbersAndHugeTextsAreRefused)
{
    const std::string head = "size = 3x2\ngrid = hex\nindex = 0\nname = n\n";
    // The first number is too large even for 64 bits, the second for 32 bits, and -2147483649 is
    // one below the smallest 32-bit value. 2147483647 does fit, so the last tile has to be caught
    // by the grid check, without the position overflowing on the way.
    for (const std::string tile : {"tile = 99999999999999999999 0 0", "tile = 0 0 0 99999999999,1", "tile = 0 0 -2147483649",
                                   "tile = 2147483647 2147483647 0"})
    {
        LevelTextValues level;
        std::string error;
        EXPECT_FALSE(ReadLevelText(head + tile + "\n", level, error)) << tile;
        // Just the line is compared here, because the reasons differ from tile to tile.
        EXPECT_EQ(error.rfind("line 5: ", 0), 0u) << error;
    }
    LevelTextValues level;
    std::string error;
    // One byte above the limit. The text would otherwise be a single harmless comment, and the
    // message names no line because the size of the whole text is refused.
    EXPECT_FALSE(ReadLevelText(std::string(kMaxLevelTextBytes + 1, '#'), level, error));
    EXPECT_EQ(error, "the level text is larger than 1048576 bytes");
    std::string many = "size = 1x1\ngrid = hex\nindex = 0\nname = n\n";
    for (int i = 0; i < kMaxLevelSide * kMaxLevelSide + 1; ++i)
        many += "tile = 0 0 0\n";
    EXPECT_FALSE(ReadLevelText(many, level, error));
    EXPECT_EQ(error, "line " + std::to_string(5 + kMaxLevelSide * kMaxLevelSide) + ": more tiles than any grid holds");
}
} // namespace
