// The drawing of a level: the layout of the ordinary three-character cells, and ids too long for them widening every
// cell instead of being cut to characters another id shares.
#include <gtest/gtest.h>

#include "Managed/Game/Native/LevelDrawing.h"

namespace
{
using game_host::DrawLevel;
using game_host::DrawnTile;

TEST(LevelDrawingTests, CellsFitTheLongestIdAndEachRowTakesTwoLines)
{
    struct Case
    {
        const char* what;
        int32_t width, height;
        std::vector<DrawnTile> tiles;
        std::string drawing;
    };
    const Case cases[] = {
        // Even columns half a row higher; the top row first; no line after the last row.
        {"three-character cells", 3, 2, {{0, 0, 1}, {1, 0, 2}, {2, 1, 12}, {1, 1, 999}},
         "  .      12\n"
         "    999\n"
         "  1       .\n"
         "      2\n"},
        // 1001 and 2001 would both read "001" in three characters.
        {"a four-digit id widens every cell", 2, 1, {{0, 0, 1001}, {1, 0, 2001}},
         "1001\n"
         "     2001\n"},
        {"an empty map", 2, 1, {},
         "  .\n"
         "      .\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawLevel(c.width, c.height, c.tiles), c.drawing) << c.what;
}
} // namespace
