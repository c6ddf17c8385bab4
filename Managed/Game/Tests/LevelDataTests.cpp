// Stored level data through the runtime: the catalogue's value tables and tile records made into maps.
#include "Managed/Game/Tests/GameTestRuntime.h"

namespace
{
using namespace game_tests;
using LevelDataTest = GameTest;

// Checks how stored bytes and records are decoded: a value table turns a level number into a
// four-byte integer, and a list of tile records becomes a map. Values are found by their distance
// from firstLevel, so level 12 in a table that starts at 10 is read from byte 8. Both ends of the
// table's range are covered, and a result of -1 may be a stored value (level 11) as well as a
// level outside the range. Wrong data must end in a managed exception, which RaisedBy catches by
// type name.
TEST_F(LevelDataTest, ReadsLittleEndianValuesInsideTheRangeAndMinusOneOutside)
{
    Game_LevelValueTable* table = GameTests_Make_Table(12, nullptr);
    table->firstLevel = 10, table->lastLevel = 13;
    const uint8_t bytes[12] = {0x01, 0x02, 0x03, 0x04, 0xff, 0xff, 0xff, 0xff, 0x2a, 0, 0, 0};
    std::copy(bytes, bytes + 12, static_cast<uint8_t*>(ManagedArrayElements(table->values)));
    const std::vector<std::pair<int32_t, int32_t>> cases = {{9, -1}, {10, 0x04030201}, {11, -1}, {12, 42}, {14, -1}};
    for (auto [level, value] : cases)
        EXPECT_EQ(Game_LevelValueTable_ValueForLevel(table, level, nullptr), value) << level;
    // Level 13 is covered but the array ends before it.
    EXPECT_EQ(RaisedBy([&] { Game_LevelValueTable_ValueForLevel(table, 13, nullptr); }).first, "ArgumentException");
}
TEST_F(LevelDataTest, RecordsBecomeTilesNumberedByIndexAndBadRecordsRaiseManagedErrors)
{
    System_Collections_Generic_List_1_Game_TileRecord* records = GameTests_Make_Records(nullptr);
    // Kept in a variable so that the tile can be checked for holding this very list. The map
    // shares it with the record, so changing one changes the other.
    CoordList* up = List({{0, 1}});
    GameTests_Make_AddRecord(records, C(1, 0), 2, up, nullptr);
    GameTests_Make_AddRecord(records, C(1, 1), 0, List({{0, -1}}), nullptr);
    // The first argument picks the grid: false gives square directions together with the matching
    // topology class. The size is 3 by 2, so x runs from 0 to 2 and y from 0 to 1.
    Game_HexMap* square = Game_LevelDataConverter_CreateMap(false, records, C(3, 2), nullptr);
    EXPECT_EQ(square->m_DirectionType, Game_DirectionType_Square);
    EXPECT_STREQ(square->m_Topology->object.klass->name, "SquareGridTopology");
    Game_Tile* first = Game_HexMap_GetTile_XY(square, 1, 0, nullptr);
    ASSERT_NE(first, nullptr);
    // The id is the record's position in the list and has nothing to do with its coordinates: (1,
    // 0) was added first and gets 0, (1, 1) gets 1.
    EXPECT_EQ(first->m_Id, 0);
    EXPECT_EQ(first->m_Rotation, 2);
    EXPECT_EQ(first->m_Connections, up) << "the record's own list";
    EXPECT_EQ(Game_HexMap_GetTile_XY(square, 1, 1, nullptr)->m_Id, 1);
    EXPECT_EQ(Game_HexMapFactory_Create(Game_DirectionType_Hex, C(1, 1), nullptr)->m_DirectionType, Game_DirectionType_Hex);

    // Off the grid, two at one place: managed errors, nothing read or written outside the map.
    System_Collections_Generic_List_1_Game_TileRecord* off = GameTests_Make_Records(nullptr);
    // On a 3 by 3 grid x may be 0 to 2, so 5 is past the end; the next case goes below 0 on the
    // other axis.
    GameTests_Make_AddRecord(off, C(5, 0), 0, nullptr, nullptr);
    EXPECT_EQ(RaisedBy([&] { Game_LevelDataConverter_CreateMap(true, off, C(3, 3), nullptr); }).first, "IndexOutOfRangeException");
    System_Collections_Generic_List_1_Game_TileRecord* negative = GameTests_Make_Records(nullptr);
    GameTests_Make_AddRecord(negative, C(0, -1), 0, nullptr, nullptr);
    EXPECT_EQ(RaisedBy([&] { Game_LevelDataConverter_CreateMap(true, negative, C(3, 3), nullptr); }).first, "IndexOutOfRangeException");
    System_Collections_Generic_List_1_Game_TileRecord* twice = GameTests_Make_Records(nullptr);
    GameTests_Make_AddRecord(twice, C(1, 1), 0, nullptr, nullptr);
    GameTests_Make_AddRecord(twice, C(1, 1), 0, nullptr, nullptr);
    // A place that is already taken raises the plain Exception type, unlike the range error for a
    // place off the grid.
    EXPECT_EQ(RaisedBy([&] { Game_LevelDataConverter_CreateMap(true, twice, C(3, 3), nullptr); }).first, "Exception");
    // An offset that is no direction raises when the tile's connections are first turned.
    System_Collections_Generic_List_1_Game_TileRecord* bent = GameTests_Make_Records(nullptr);
    GameTests_Make_AddRecord(bent, C(1, 1), 0, List({{2, 0}}), nullptr);
    // Creating the map is outside RaisedBy because it must succeed: the offset (2, 0) is not
    // checked at this point. The error comes from IsSolved, so a map that was created without one
    // may still hold bad connections.
    Game_HexMap* map = Game_LevelDataConverter_CreateMap(true, bent, C(3, 3), nullptr);
    EXPECT_EQ(RaisedBy([&] { Game_PuzzleBoard_IsSolved(GameTests_Make_Board(map, nullptr), nullptr); }).first, "Exception");
}
} // namespace

