// The board layout without views: hex and square tile places, bounds from an odd column, the board's world size,
// pattern texts and their match under turns (ties, no match), and the tutorial highlight.
#include "Managed/Game/Tests/GameTestRuntime.h"

#include <string>

namespace
{
using game_tests::C;
using game_tests::Coords;

// The order is that of the characters in a hex pattern text: index 0 is (0, 1), index 1 is (1, 1),
// index 3 is (0, -1). A test that lists connections in this order can read its expected text
// straight off the indices.
const Coords kAllSix = {{0, 1}, {1, 1}, {1, -1}, {0, -1}, {-1, -1}, {-1, 1}};

class BoardLayoutTest : public game_tests::GameTest
{
protected:
    // Adds one tile to the map and returns it. The tile takes the map's own direction type, so the
    // same helper serves hex and square maps, and its id is one above the highest id on the map,
    // so tiles put one after another get different ids.
    static Game_Tile* Put(Game_HexMap* map, int32_t x, int32_t y, const Coords& connections = {{0, 1}})
    {
        Game_Tile* tile = game_tests::Tile(map->m_DirectionType, Game_HexMap_GetMaxTileId(map, nullptr) + 1, C(x, y), 0, connections);
        Game_HexMap_AddTile(map, tile, nullptr);
        return tile;
    }
    static std::string Text(ManagedStringHeader* s) { return corvan::vm::StringToUtf8(s); }
    static std::string HexText(const Coords& connections) { return Text(Game_PatternText_BuildHexPatternText(game_tests::List(connections), nullptr)); }
    static ManagedStringHeader* S(const char* text) { return corvan::vm::NewStringFromUtf8(text); }
};
} // namespace

TEST_F(BoardLayoutTest, OneHexTileStandsBelowAndLeftOfTheCentre)
{
    Game_HexMap* map = Hex(1, 1);
    Game_Tile* tile = Put(map, 0, 0);
    const VelmoEngine_Vector2 size = Game_BoardLayout_GetBoardWorldSize(map, 1.0f, nullptr);
    // The width is c * (0.75 * columns + 0.25) with c = 2 / sqrt(3), because neighbouring hex
    // columns overlap by a quarter. One column gives c itself, 1.1547.
    EXPECT_NEAR(size.x, 1.1547005f, 1e-6f);
    // The height is the number of rows plus one half, the room a lifted column needs, and that
    // half is there even for a single tile.
    EXPECT_EQ(size.y, 1.5f);
    const VelmoEngine_Vector3 at = Game_BoardLayout_HexTilePosition(tile, map, 1.0f, nullptr);
    EXPECT_NEAR(at.x, -0.57735f, 1e-5f);
    // Half the height down is -0.75, and column 0 is even, so it is lifted by 0.5: -0.75 + 0.5 =
    // -0.25.
    EXPECT_NEAR(at.y, -0.25f, 1e-6f);
    EXPECT_EQ(at.z, 0.0f);
}

TEST_F(BoardLayoutTest, BoundsStartingAtAnOddColumnKeepTheAbsoluteColumnParity)
{
    // The map is larger than the occupied area on purpose. Columns 1 and 2 of row 1 are the whole
    // bounds, so the size below comes from two columns and one row, not from 4 by 3.
    Game_HexMap* map = Hex(4, 3);
    Game_Tile* odd = Put(map, 1, 1);
    Game_Tile* even = Put(map, 2, 1);
    const VelmoEngine_Vector2 size = Game_BoardLayout_GetBoardWorldSize(map, 1.0f, nullptr);
    const float c = 2.0f / 1.7320508f;
    EXPECT_NEAR(size.x, c * (0.75f * 2.0f + 0.25f), 1e-6f);
    EXPECT_EQ(size.y, 1.5f);
    const VelmoEngine_Vector3 first = Game_BoardLayout_HexTilePosition(odd, map, 1.0f, nullptr);
    const VelmoEngine_Vector3 second = Game_BoardLayout_HexTilePosition(even, map, 1.0f, nullptr);
    // Column 1 is the bounds' first column yet odd: no lift; column 2 is even: half a row up.
    EXPECT_NEAR(first.x, -0.5f * size.x, 1e-6f);
    EXPECT_NEAR(first.y, -0.75f, 1e-6f);
    EXPECT_NEAR(second.x - first.x, 0.75f * c, 1e-6f);
    EXPECT_NEAR(second.y, -0.25f, 1e-6f);
}

TEST_F(BoardLayoutTest, TheTileScaleWidensTheColumnsOnly)
{
    Game_HexMap* map = Hex(2, 1);
    Put(map, 0, 0);
    Game_Tile* right = Put(map, 1, 0);
    const VelmoEngine_Vector2 size = Game_BoardLayout_GetBoardWorldSize(map, 2.0f, nullptr);
    // Two columns make 0.75 * 2 + 0.25 = 1.75 column widths, and the scale of 2 doubles the width
    // from 2 / sqrt(3) to 4 / sqrt(3). The height stays at one row plus a half.
    EXPECT_NEAR(size.x, (4.0f / 1.7320508f) * 1.75f, 1e-5f);
    EXPECT_EQ(size.y, 1.5f);
    // The same scale has to reach both calls: the column step uses it directly and the centring
    // offset uses it through the board width, so differing scales would shift the tiles off the
    // centre.
    EXPECT_NEAR(Game_BoardLayout_HexTilePosition(right, map, 2.0f, nullptr).x, (4.0f / 1.7320508f) * 0.75f - 0.5f * size.x, 1e-5f);
}

TEST_F(BoardLayoutTest, AFullSquareMapIsCentredOnItsCells)
{
    Game_HexMap* map = Square(3, 2);
    Game_Tile* tiles[3][2];
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 2; ++y)
            tiles[x][y] = Put(map, x, y, {{0, 1}});
    const VelmoEngine_Vector2 size = Game_BoardLayout_GetBoardWorldSize(map, 1.0f, nullptr);
    EXPECT_EQ(size.x, 3.0f);
    EXPECT_EQ(size.y, 2.0f);
    const VelmoEngine_Vector3 first = Game_BoardLayout_SquareTilePosition(tiles[0][0], map, nullptr);
    const VelmoEngine_Vector3 last = Game_BoardLayout_SquareTilePosition(tiles[2][1], map, nullptr);
    // A square tile's place is its cell index minus half the board size, with no half cell added:
    // 0 - 3 / 2 = -1.5 here, and 2 - 1.5 = 0.5 for the last column.
    EXPECT_EQ(first.x, -1.5f);
    EXPECT_EQ(first.y, -1.0f);
    EXPECT_EQ(last.x, 0.5f);
    EXPECT_EQ(last.y, 0.0f);
}

TEST_F(BoardLayoutTest, AMapWithoutTilesHasAnEmptyBoxAtTheOrigin)
{
    // Both maps have cells but no tiles. The size follows the tiles, so it must be exactly zero,
    // without the quarter column or half row that a hex board otherwise adds.
    for (Game_HexMap* map : {Hex(3, 3), Square(3, 3)})
    {
        const VelmoEngine_Vector2 size = Game_BoardLayout_GetBoardWorldSize(map, 1.0f, nullptr);
        EXPECT_EQ(size.x, 0.0f);
        EXPECT_EQ(size.y, 0.0f);
    }
}

TEST_F(BoardLayoutTest, PatternTextsFollowTheDirectionOrders)
{
    EXPECT_EQ(HexText(kAllSix), "111111");
    // Opposite directions lie three places apart in the hex order, so up and down set characters 0
    // and 3.
    EXPECT_EQ(HexText({{0, 1}, {0, -1}}), "100100");
    EXPECT_EQ(HexText({}), "000000");
    // The square text has four characters, and the two horizontal directions are the ones at
    // indices 1 and 3.
    EXPECT_EQ(Text(Game_PatternText_BuildSquarePatternText(game_tests::List({{1, 0}, {-1, 0}}), nullptr)), "0101");
    // One turn moves the last character to the front and shifts the others right by one. The next
    // line shows the wrap, and the empty text, which has no last character, must come back empty.
    EXPECT_EQ(Text(Game_PatternText_RotatePatternText(S("110000"), nullptr)), "011000");
    EXPECT_EQ(Text(Game_PatternText_RotatePatternText(S("000001"), nullptr)), "100000");
    EXPECT_EQ(Text(Game_PatternText_RotatePatternText(S(""), nullptr)), "");
}

TEST_F(BoardLayoutTest, AllSixConnectionsMatchAtOnceWithSixSpriteSteps)
{
    auto* patterns = GameTests_Patterns_NewList(nullptr);
    // A turn keeps the number of ones, so this pattern can never equal a tile with six
    // connections, although it stands first in the list.
    GameTests_Patterns_Add(patterns, S("100000"), nullptr);
    Game_ConnectionPattern* full = GameTests_Patterns_Add(patterns, S("111111"), nullptr);
    Game_Pair_2_Game_ConnectionPattern_Int32* match = Game_BoardLayout_MatchPattern(patterns, game_tests::List(kAllSix), nullptr);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->m_First, full);
    // The second value is six minus the number of turns. The full pattern matches with no turn at
    // all, which gives 6 and not 0.
    EXPECT_EQ(match->m_Second, 6);
}

TEST_F(BoardLayoutTest, TheFewestTurnsWinThenTheFirstPatternInTheList)
{
    auto* patterns = GameTests_Patterns_NewList(nullptr);
    // "Up and UpRight" ("110000") reaches "011000" after one clockwise turn and "000110" after three: the pattern
    // needing fewer turns wins though it comes later in the list; between equal turns the list order decides.
    Game_ConnectionPattern* threeTurns = GameTests_Patterns_Add(patterns, S("000110"), nullptr);
    Game_ConnectionPattern* oneTurn = GameTests_Patterns_Add(patterns, S("011000"), nullptr);
    Game_ConnectionPattern* oneTurnLater = GameTests_Patterns_Add(patterns, S("011000"), nullptr);
    Game_Pair_2_Game_ConnectionPattern_Int32* match = Game_BoardLayout_MatchPattern(patterns, game_tests::List({{0, 1}, {1, 1}}), nullptr);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->m_First, oneTurn);
    EXPECT_NE(match->m_First, oneTurnLater);
    EXPECT_NE(match->m_First, threeTurns);
    // One turn was needed, so the sprite steps are 6 - 1 = 5. The pattern reached after three
    // turns would have given 3.
    EXPECT_EQ(match->m_Second, 5);
}

TEST_F(BoardLayoutTest, ConnectionsNoPatternMatchesUnderAnyTurnLeaveAHole)
{
    auto* patterns = GameTests_Patterns_NewList(nullptr);
    GameTests_Patterns_Add(patterns, S("100000"), nullptr);
    // A pattern without a text must be passed over without ending the search, and so must the
    // five-character text after it. The tile's text "100100" has two ones, so "100000" does not
    // fit under any turn either.
    GameTests_Patterns_Add(patterns, nullptr, nullptr);
    GameTests_Patterns_Add(patterns, S("10010"), nullptr);
    EXPECT_EQ(Game_BoardLayout_MatchPattern(patterns, game_tests::List({{0, 1}, {0, -1}}), nullptr), nullptr);
    EXPECT_EQ(Game_BoardLayout_MatchPattern(GameTests_Patterns_NewList(nullptr), game_tests::List(kAllSix), nullptr), nullptr);
    // Texts that start like the tile's "100000", or that it starts like, are other texts.
    auto* prefixes = GameTests_Patterns_NewList(nullptr);
    GameTests_Patterns_Add(prefixes, S("1000000"), nullptr);
    GameTests_Patterns_Add(prefixes, S("10000"), nullptr);
    GameTests_Patterns_Add(prefixes, S(""), nullptr);
    EXPECT_EQ(Game_BoardLayout_MatchPattern(prefixes, game_tests::List({{0, 1}}), nullptr), nullptr);
}

TEST_F(BoardLayoutTest, TutorialLevelsPulseTheirHexTiles)
{
    struct Case
    {
        int32_t level, column;
        bool pulses;
    };
    // At level 0 the column decides: 2 and 4 pulse, 0 and 3 do not. Those same columns 0 and 3 do
    // pulse at levels 1 and 2, where the column no longer counts. Levels outside 0 to 2, the
    // negative one included, never pulse here.
    const Case cases[] = {{0, 2, true}, {0, 4, true}, {0, 0, false}, {0, 3, false}, {1, 0, true}, {1, 7, true},
                          {2, 3, true}, {3, 2, false}, {4, 4, false}, {-1, 2, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Game_BoardLayout_ShouldHighlight(c.level, c.column, nullptr), c.pulses) << c.level << "/" << c.column;
        Game_Tile* hex = game_tests::Tile(Game_DirectionType_Hex, 1, C(c.column, 0), 0, {{0, 1}});
        EXPECT_EQ(Game_BoardLayout_TileHighlight(c.level, hex, nullptr), c.pulses);
        // Same level and column as the hex tile, so the direction type alone turns the highlight
        // off.
        Game_Tile* square = game_tests::Tile(Game_DirectionType_Square, 1, C(c.column, 0), 0, {{0, 1}});
        EXPECT_FALSE(Game_BoardLayout_TileHighlight(c.level, square, nullptr));
    }
    EXPECT_TRUE(Game_BoardLayout_IsHighlightColumn(2, nullptr));
    EXPECT_FALSE(Game_BoardLayout_IsHighlightColumn(1, nullptr));
}

TEST_F(BoardLayoutTest, TheViewsShareOneTableOfSixDurations)
{
    const float expected[] = {0.75f, 0.75f, 0.25f, 0.2f, 0.09f, 1.0f};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(Game_AnimationTimings_Get(i, nullptr), expected[i]) << i;
    // Index 6 is the first one past the table. It has to raise the managed exception and not read
    // beyond the array.
    EXPECT_EQ(game_tests::RaisedBy([] { Game_AnimationTimings_Get(6, nullptr); }).first, "IndexOutOfRangeException");
}
