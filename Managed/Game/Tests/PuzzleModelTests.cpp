// The puzzle model through the runtime: coordinates and their table, the hex and square rules, tiles, maps and the
// solved test, called as the game's own code calls them.
#include "Managed/Game/Tests/CallbackTestSupport.h"
#include "Managed/Game/Tests/GameTestRuntime.h"

namespace
{
using namespace game_tests;
using PuzzleModelTest = GameTest;

// Two pairs in this table coincide. HexUp and SquareUp are both (0, 1), and Invalid is (-1, -1),
// the same pair as HexDownLeft. So (-1, -1) means "no such position" when it comes back as a
// position, but is a real direction when used as an offset, and code must know which of the two it
// holds.
TEST_F(PuzzleModelTest, CoordinateTableHoldsTheCanonicalOffsetsInOrder)
{
    using Getter = Game_GridCoord (*)(const VmMethodRecord*);
    // Items turns a single coordinate or a list of them into the same Coords form, so one value is
    // expected as a list of one pair: (0, 1) is written {{0, 1}}.
    const std::vector<std::pair<Getter, Coords>> table = {
        {Game_GridCoord_get_SquareUp, {{0, 1}}},   {Game_GridCoord_get_SquareRight, {{1, 0}}},
        {Game_GridCoord_get_SquareDown, {{0, -1}}}, {Game_GridCoord_get_SquareLeft, {{-1, 0}}},
        {Game_GridCoord_get_One, {{1, 1}}},        {Game_GridCoord_get_HexUp, {{0, 1}}},
        {Game_GridCoord_get_HexUpRight, {{1, 1}}}, {Game_GridCoord_get_HexDownRight, {{1, -1}}},
        {Game_GridCoord_get_HexDown, {{0, -1}}},   {Game_GridCoord_get_HexDownLeft, {{-1, -1}}},
        {Game_GridCoord_get_HexUpLeft, {{-1, 1}}}, {Game_GridCoord_get_Zero, {{0, 0}}},
        {Game_GridCoord_get_Invalid, {{-1, -1}}}};
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(Items(table[i].first(nullptr)), table[i].second) << "entry " << i;
}

// The two conversions fail differently. A number outside 0 to 3 quietly gives (0, 0), while an
// offset that is not one of the four unit steps raises.
TEST_F(PuzzleModelTest, SquareDirectionsConvertBothWaysAndOtherNumbersGiveZero)
{
    // The round trip alone would pass with the four directions in any order; the check of number 2
    // against Up below pins one of them down.
    for (int32_t d = 0; d < 4; ++d)
    {
        Game_GridCoord offset = Game_GridCoord_FromSquareDirection(d, nullptr);
        EXPECT_EQ(Game_GridCoord_ToSquareDirection(&offset, nullptr), d);
    }
    EXPECT_EQ(Items(Game_GridCoord_FromSquareDirection(2, nullptr)), Coords({{0, 1}}));
    EXPECT_EQ(Items(Game_GridCoord_FromSquareDirection(4, nullptr)), Coords({{0, 0}}));
    EXPECT_EQ(Items(Game_GridCoord_FromSquareDirection(-1, nullptr)), Coords({{0, 0}}));
    // (0, 0) is what a bad number converts to, so that result cannot be fed back in. (2, 0) points
    // right but is too long, which shows that the offset is matched exactly and not shortened to a
    // unit step first.
    for (Game_GridCoord bad : {C(1, 1), C(0, 0), C(2, 0)})
        EXPECT_EQ(RaisedBy([&] { Game_GridCoord_ToSquareDirection(&bad, nullptr); }).first, "Exception");
}

TEST_F(PuzzleModelTest, CoordinateArithmeticMirroringClampAndAngle)
{
    Game_GridCoord one = C(1, 1);
    // The flag chooses the axis that changes sign: false negates x and gives (-1, 1), true negates
    // y and gives (1, -1). Mirroring a whole map further down uses the same meaning, false for
    // horizontal and true for vertical.
    EXPECT_EQ(Items(Game_GridCoord_Mirrored(&one, false, nullptr)), Coords({{-1, 1}}));
    EXPECT_EQ(Items(Game_GridCoord_Mirrored(&one, true, nullptr)), Coords({{1, -1}}));
    Game_GridCoord far = C(-7, 3);
    // Each component is limited to the range -1 to 1 separately, so (-7, 3) becomes (-1, 1): the
    // signs survive, the proportions do not.
    EXPECT_EQ(Items(Game_GridCoord_ClampedToUnit(&far, nullptr)), Coords({{-1, 1}}));
    EXPECT_EQ(Items(Game_GridCoord_Negated(&far, nullptr)), Coords({{7, -3}}));
    EXPECT_EQ(Items(Game_GridCoord_op_Multiply_CoordFirst(far, 2, nullptr)), Coords({{-14, 6}}));
    EXPECT_EQ(Items(Game_GridCoord_op_Multiply_ScalarFirst(-1, far, nullptr)), Coords({{7, -3}}));
    // Addition wraps round at the ends of the 32-bit range instead of raising: 2147483647 + 1
    // gives -2147483648. That value is written as a subtraction because the literal 2147483648
    // does not fit an int before the minus applies.
    EXPECT_EQ(Items(Game_GridCoord_op_Addition(C(2147483647, 0), C(1, 0), nullptr)), Coords({{-2147483647 - 1, 0}}));
    // Degrees run from -180 to 180, counter-clockwise from the right as with atan2(y, x), so Down
    // is -90 and not 270. The zero coordinate has no direction and answers 0, the same as Right.
    const std::vector<std::pair<Game_GridCoord, float>> angles = {
        {C(1, 0), 0.0f}, {C(0, 1), 90.0f}, {C(-1, 0), 180.0f}, {C(0, -1), -90.0f}, {C(0, 0), 0.0f}};
    for (auto [c, degrees] : angles)
        EXPECT_FLOAT_EQ(Game_GridCoord_AngleDegrees(&c, nullptr), degrees) << c.x << "," << c.y;
    Game_GridCoord text = C(3, -4);
    EXPECT_EQ(corvan::vm::StringToUtf8(Game_GridCoord_ToString(&text, nullptr)), "(3, -4)");
    const VelmoEngine_Vector3 v = Game_GridCoord_ToVector3(&text, nullptr);
    EXPECT_EQ(v.x, 3.0f);
    EXPECT_EQ(v.y, -4.0f);
    EXPECT_EQ(v.z, 0.0f);
}

// Equals takes any object, so the other coordinate has to be boxed with its class before the call.
// The string "(2, 5)" reads just like the coordinate's own text and must still be unequal: the
// type decides before the contents do.
TEST_F(PuzzleModelTest, EqualsIsFalseForAnotherTypeOrNullAndHashFollowsEquality)
{
    Game_GridCoord a = C(2, 5), b = C(2, 5);
    CorvanObject* boxed = corvan::vm::BoxValue(ClassOf("Game", "Game", "GridCoord"), &b);
    EXPECT_TRUE(Game_GridCoord_Equals(&a, boxed, nullptr));
    EXPECT_FALSE(Game_GridCoord_Equals(&a, nullptr, nullptr));
    EXPECT_FALSE(Game_GridCoord_Equals(&a, &corvan::vm::NewStringFromUtf8("(2, 5)")->object, nullptr));
    EXPECT_EQ(Game_GridCoord_GetHashCode(&a, nullptr), Game_GridCoord_GetHashCode(&b, nullptr));
    // A coordinate does not record which grid it belongs to, so the hex Up and the square Up are
    // equal.
    EXPECT_TRUE(Game_GridCoord_op_Equality(Game_GridCoord_get_HexUp(nullptr), Game_GridCoord_get_SquareUp(nullptr), nullptr));
}

// Even columns sit half a cell higher than odd ones. From an even column the upper diagonals go up
// a row and the lower ones keep it: (2, 2) UpRight is (3, 3), DownRight is (3, 2). From an odd
// column the upper diagonals keep the row and the lower ones go down. The list runs clockwise from
// Up.
TEST_F(PuzzleModelTest, HexNeighboursFollowTheColumnParity)
{
    Game_HexMap* map = Hex(6, 6);
    EXPECT_EQ(Items(Game_HexMap_GetNeighbourPositions(map, C(2, 2), nullptr)),
              Coords({{2, 3}, {3, 3}, {3, 2}, {2, 1}, {1, 2}, {1, 3}}));
    // UpRight then DownLeft comes back from either parity.
    for (Game_GridCoord start : {C(2, 2), C(3, 3)})
    {
        // The step changes the column's parity, so the way back uses the other column's rule. (2,
        // 2) goes to (3, 3) and back, (3, 3) goes to (4, 3) and back; one rule for both columns
        // would miss the start by a row.
        const Game_GridCoord there = Game_HexMap_GetNeighbourPosition(map, start, C(1, 1), nullptr);
        EXPECT_EQ(Items(Game_HexMap_GetNeighbourPosition(map, there, C(-1, -1), nullptr)), Items(start));
    }
    EXPECT_EQ(Items(Game_HexMap_GetNeighbourPosition(map, C(2, 2), C(1, 1), nullptr)), Coords({{3, 3}}));
    EXPECT_EQ(Items(Game_HexMap_GetNeighbourPosition(map, C(3, 3), C(1, 1), nullptr)), Coords({{4, 3}}));

    // (1, 0) is on the bottom row in an odd column, so Down and both lower diagonals land on row
    // -1. The list form leaves such neighbours out, whereas the single form below returns (-1, -1)
    // for them, which callers must test for.
    Game_HexMap* small = Hex(4, 4);
    EXPECT_EQ(Items(Game_HexMap_GetNeighbourPositions(small, C(1, 0), nullptr)), Coords({{1, 1}, {2, 0}, {0, 0}}));
    for (Game_GridCoord outward : {C(1, -1), C(0, -1), C(-1, -1)})
        EXPECT_EQ(Items(Game_HexMap_GetNeighbourPosition(small, C(1, 0), outward, nullptr)), Coords({{-1, -1}}));
    // (1, 0) is no hex direction, so the call raises even though a step to the right would stay on
    // the board. A wrong direction is an error; a step off the edge is an ordinary answer.
    EXPECT_EQ(RaisedBy([&] { Game_HexMap_GetNeighbourPosition(small, C(1, 1), C(1, 0), nullptr); }).first, "Exception");
}

TEST_F(PuzzleModelTest, HexRotationTurnsEachConnectionOneStepClockwiseKeepingOrder)
{
    // The rules are taken from a hex tile, so the virtual calls below reach the six-direction
    // version that tile was given.
    Game_Tile* tile = Tile(Game_DirectionType_Hex, 0, C(0, 0), 0, {});
    Game_TileRotationRules* rules = tile->m_RotationRules;
    // Directions are numbered clockwise from Up: Up, UpRight, DownRight, Down, DownLeft, UpLeft.
    // One step takes Up to UpRight and Down to DownLeft, and each result stays at its source's
    // place in the list.
    EXPECT_EQ(Items(Game_TileRotationRules_RotateConnections_Virtual(rules, List({{0, 1}, {0, -1}}), 1)), Coords({{1, 1}, {-1, -1}}));
    EXPECT_EQ(Items(Game_TileRotationRules_RotateConnections_Virtual(rules, List({{-1, 1}}), 1)), Coords({{0, 1}}));
    // Three steps are half a turn: DownRight is 2, and 2 + 3 = 5 is UpLeft, while Up goes to Down.
    // The single step from UpLeft to Up above covers the wrap past 5.
    EXPECT_EQ(Items(Game_TileRotationRules_RotateConnections_Virtual(rules, List({{1, -1}, {0, 1}}), 3)), Coords({{-1, 1}, {0, -1}}));
    EXPECT_EQ(Game_TileRotationRules_NextRotation_Virtual(rules, 5), 0);
    EXPECT_EQ(Game_TileRotationRules_NextRotation_Virtual(rules, 2), 3);
    EXPECT_EQ(RaisedBy([&] { Game_GridCoord_DirectionToOffset(Game_DirectionType_Hex, 6, nullptr); }).first, "ArgumentException");
    EXPECT_EQ(RaisedBy([&] { Game_TileRotationRules_RotateConnections_Virtual(rules, List({{2, 0}}), 1); }).first, "Exception");
}

// A tile stores its connections as they are at rotation 0 and applies its rotation when asked. At
// rotation 1, Up and Right read as Right and Down, while the stored list keeps its old values.
// Reading m_Connections directly therefore ignores how the tile is turned.
TEST_F(PuzzleModelTest, SquareTilesTurnAQuarterAndLookAtRotatedConnections)
{
    Game_Tile* tile = Tile(Game_DirectionType_Square, 4, C(1, 1), 1, {{0, 1}, {1, 0}});
    EXPECT_EQ(Items(Game_Tile_GetRotatedConnections(tile, nullptr)), Coords({{1, 0}, {0, -1}}));
    EXPECT_EQ(Items(tile->m_Connections), Coords({{0, 1}, {1, 0}}));
    // Three turns from rotation 1 go 2, 3, 0: a square tile wraps after four positions where a hex
    // one has six.
    for (int32_t turn = 0; turn < 3; ++turn)
        Game_Tile_Rotate(tile, nullptr);
    EXPECT_EQ(tile->m_Rotation, 0);

    // Stored Up at rotation 2 faces Down, so HasConnection answers for the turned direction and
    // denies the stored one.
    Game_Tile* upOnly = Tile(Game_DirectionType_Square, 5, C(0, 0), 2, {{0, 1}});
    EXPECT_TRUE(Game_Tile_HasConnection(upOnly, C(0, -1), nullptr));
    EXPECT_FALSE(Game_Tile_HasConnection(upOnly, C(0, 1), nullptr));

    Game_HexMap* map = Square(3, 3);
    // On a square map neighbours come in the order Right, Left, Up, Down, with those off the board
    // left out, so a corner gives just Right and Up. This order differs from the clockwise one of
    // the hex map.
    EXPECT_EQ(Items(Game_HexMap_GetNeighbourPositions(map, C(0, 0), nullptr)), Coords({{1, 0}, {0, 1}}));
    EXPECT_EQ(Items(Game_HexMap_GetNeighbourPositions(map, C(1, 1), nullptr)), Coords({{2, 1}, {0, 1}, {1, 2}, {1, 0}}));
    EXPECT_EQ(Items(Game_HexMap_GetNeighbourPosition(map, C(2, 2), C(1, 0), nullptr)), Coords({{-1, -1}}));
}

TEST_F(PuzzleModelTest, TileFactoryAndConnections)
{
    // Without a connection list the tile gets an empty one of its own, which lets connections be
    // added later.
    Game_Tile* empty = Game_BoardBuilder_CreateTile(Game_DirectionType_Hex, 1, C(0, 0), 0, nullptr, nullptr);
    ASSERT_NE(empty->m_Connections, nullptr);
    EXPECT_TRUE(Items(empty->m_Connections).empty());
    CoordList* shared = List({{0, 1}});
    // A list that is given is kept, not copied: the tile and the caller hold the same object, so
    // adding a connection to the tile also changes the caller's list.
    EXPECT_EQ(Game_BoardBuilder_CreateTile(Game_DirectionType_Hex, 2, C(0, 0), 0, shared, nullptr)->m_Connections, shared);
    EXPECT_EQ(Game_BoardBuilder_CreateTile(static_cast<Game_DirectionType>(7), 3, C(0, 0), 0, nullptr, nullptr), nullptr);

    Game_Tile_AddConnection(empty, C(0, 1), nullptr);
    // A direction can be stored once. The second add raises and leaves the list with its single
    // entry, so code that adds a connection which may be there already has to check first.
    EXPECT_EQ(RaisedBy([&] { Game_Tile_AddConnection(empty, C(0, 1), nullptr); }).first, "Exception");
    EXPECT_EQ(Items(empty->m_Connections), Coords({{0, 1}}));
}

TEST_F(PuzzleModelTest, MapStoresTilesByPositionAndScansXThenY)
{
    Game_HexMap* map = Hex(3, 2);
    EXPECT_TRUE(Game_HexMap_IsInside(map, C(2, 1), nullptr));
    EXPECT_FALSE(Game_HexMap_IsInside(map, C(3, 0), nullptr));
    EXPECT_FALSE(Game_HexMap_IsInside(map, C(0, -1), nullptr));
    EXPECT_EQ(Game_HexMap_GetMaxTileId(map, nullptr), -1);
    // The pair holds the size and the lowest corner. With no tiles the lowest corner keeps its
    // starting value 2147483647, and the size works out as 0 - 2147483647 + 1 = -2147483646.
    // Callers must rule out an empty map before using either.
    Game_Pair_2_Game_GridCoord_Game_GridCoord* none = Game_HexMap_GetBounds(map, nullptr);
    EXPECT_EQ(Items(none->m_First), Coords({{-2147483646, -2147483646}}));
    EXPECT_EQ(Items(none->m_Second), Coords({{2147483647, 2147483647}}));

    Game_Tile* first = Tile(Game_DirectionType_Hex, 7, C(1, 1), 0, {});
    Game_HexMap_AddTile(map, first, nullptr);
    // An occupied position is refused and keeps its first tile; a position off the board raises a
    // different exception, IndexOutOfRangeException. Neither refused tile is stored, which is why
    // the search for id 8 finds nothing.
    EXPECT_EQ(RaisedBy([&] { Game_HexMap_AddTile(map, Tile(Game_DirectionType_Hex, 8, C(1, 1), 0, {}), nullptr); }).first,
              "Exception");
    EXPECT_EQ(Game_HexMap_GetTile_XY(map, 1, 1, nullptr), first);
    EXPECT_EQ(RaisedBy([&] { Game_HexMap_AddTile(map, Tile(Game_DirectionType_Hex, 9, C(3, 0), 0, {}), nullptr); }).first,
              "IndexOutOfRangeException");
    EXPECT_EQ(Game_HexMap_RemoveTile(map, 0, 0, nullptr), nullptr);
    // The scan goes through all of a column before the next one, so (0, 1) comes before (1, 0);
    // (1, 1) is missing because the first tile stands there.
    EXPECT_EQ(Items(Game_HexMap_GetEmptyPositions(map, nullptr)), Coords({{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}}));
    EXPECT_EQ(Game_HexMap_FindTileById(map, 7, nullptr), first);
    EXPECT_EQ(Game_HexMap_FindTileById(map, 8, nullptr), nullptr);
    EXPECT_EQ(Game_HexMap_RemoveTile(map, 1, 1, nullptr), first);
    EXPECT_EQ(Game_HexMap_GetTile_At(map, C(1, 1), nullptr), nullptr);

    Game_HexMap* wide = Hex(5, 5);
    Game_HexMap_AddTile(wide, Tile(Game_DirectionType_Hex, 0, C(1, 2), 0, {}), nullptr);
    Game_HexMap_AddTile(wide, Tile(Game_DirectionType_Hex, 3, C(3, 0), 0, {}), nullptr);
    Game_Pair_2_Game_GridCoord_Game_GridCoord* bounds = Game_HexMap_GetBounds(wide, nullptr);
    // Tiles at (1, 2) and (3, 0) span columns 1 to 3 and rows 0 to 2, so the size is (3 - 1 + 1, 2
    // - 0 + 1) = (3, 3). The lowest corner (1, 0) takes x from one tile and y from the other, and
    // has no tile itself.
    EXPECT_EQ(Items(bounds->m_First), Coords({{3, 3}}));
    EXPECT_EQ(Items(bounds->m_Second), Coords({{1, 0}}));
    EXPECT_EQ(Game_HexMap_GetMaxTileId(wide, nullptr), 3);

    // An unknown direction type gives null instead of raising, the same as the tile factory does.
    EXPECT_EQ(Game_HexMapFactory_Create(static_cast<Game_DirectionType>(5), C(2, 2), nullptr), nullptr);
    Game_HexMap* square = Game_HexMapFactory_Create(Game_DirectionType_Square, C(2, 2), nullptr);
    EXPECT_EQ(square->m_DirectionType, Game_DirectionType_Square);
    EXPECT_STREQ(square->m_Topology->object.klass->name, "SquareGridTopology");
}

TEST_F(PuzzleModelTest, SolvedTestNeedsEveryConnectionMetByTheOppositeOne)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<Game_GridCoord, Coords>> tiles;
        bool solved;
    };
    // Hex map 3 x 3; (1, 1) and (1, 2) are Up/Down neighbours; (1, 1) UpRight is (2, 1) (odd column).
    const std::vector<Case> cases = {
        {"no tiles", {}, true},
        {"tiles without connections", {{C(0, 0), {}}, {C(2, 2), {}}}, true},
        {"a connection off the board", {{C(1, 0), {{0, -1}}}}, false},
        {"two tiles facing each other", {{C(1, 1), {{0, 1}}}, {C(1, 2), {{0, -1}}}}, true},
        {"a connection facing an empty position", {{C(1, 1), {{0, 1}}}}, false},
        {"met only in another direction", {{C(1, 1), {{0, 1}}}, {C(1, 2), {{1, -1}}}}, false},
        {"hex diagonal facing", {{C(1, 1), {{1, 1}}}, {C(2, 1), {{-1, -1}}}}, true},
    };
    for (const Case& c : cases)
    {
        // Each case gets its own map, so no tile of an earlier case can meet or block a connection
        // of this one, and ids start again from 0.
        Game_HexMap* map = Hex(3, 3);
        int32_t id = 0;
        for (const auto& [at, connections] : c.tiles)
            Game_HexMap_AddTile(map, Tile(Game_DirectionType_Hex, id++, at, 0, connections), nullptr);
        EXPECT_EQ(Game_PuzzleBoard_IsSolved(GameTests_Make_Board(map, nullptr), nullptr), c.solved) << c.name;
    }
}

// The listeners append a digit to one number, 2 for a turn and 1 for the solved moment, so the log
// shows order as well as count: 221 is turn, turn, solved. Taking the log also empties it.
TEST_F(PuzzleModelTest, BoardReportsTheTurnBeforeTheSolvedMomentEveryTime)
{
    Game_HexMap* map = Hex(3, 3);
    Game_HexMap_AddTile(map, Tile(Game_DirectionType_Hex, 0, C(1, 1), 0, {{0, 1}}), nullptr);
    // Stored facing DownLeft at rotation 3: the first turn faces DownRight, the second Down, towards the tile below.
    Game_HexMap_AddTile(map, Tile(Game_DirectionType_Hex, 1, C(1, 2), 3, {{-1, -1}}), nullptr);
    Game_PuzzleBoard* board = GameTests_Make_Board(map, nullptr);
    Game_PuzzleBoard_add_onTileRotated(board, GameTests_Listener_MakeTurned(nullptr), nullptr);
    Game_PuzzleBoard_add_onSolved(board, GameTests_Listener_MakeSolved(nullptr), nullptr);

    EXPECT_FALSE(Game_PuzzleBoard_RotateTile(board, 1, nullptr));
    EXPECT_EQ(GameTests_Listener_LastTurnedId(nullptr), 1);
    EXPECT_TRUE(Game_PuzzleBoard_RotateTile(board, 1, nullptr));
    EXPECT_EQ(GameTests_Listener_TakeLog(nullptr), 221);
    // A later test on a still solved board reports again; an unknown id turns nothing and reports no turn.
    EXPECT_TRUE(Game_PuzzleBoard_RotateTile(board, 99, nullptr));
    EXPECT_EQ(GameTests_Listener_TakeLog(nullptr), 1);

    // .NET removes an event handler by comparing target and method, so a listener made anew can
    // stand for the one added above.
    Game_PuzzleBoard_remove_onSolved(board, GameTests_Listener_MakeSolved(nullptr), nullptr);
    EXPECT_TRUE(Game_PuzzleBoard_IsSolved(board, nullptr));
    EXPECT_EQ(GameTests_Listener_TakeLog(nullptr), 0);
}
// The top even column lies on the mirror line, so tile 0 at (0, 1) stays in place and gains the
// mirrored Up beside its Down. Tile 1 at (0, 0) is copied to (0, 2) with Up turned into Down,
// under the next free id, 2.
TEST_F(PuzzleModelTest, VerticalMirrorOfTheThreeByTwoExampleIsSolvedWithCopiesNumberedOnward)
{
    Game_HexMap* half = Hex(3, 2);
    Game_Tile* a = Tile(Game_DirectionType_Hex, 0, C(0, 1), 0, {{0, -1}});
    Game_HexMap_AddTile(half, a, nullptr);
    Game_HexMap_AddTile(half, Tile(Game_DirectionType_Hex, 1, C(0, 0), 0, {{0, 1}}), nullptr);
    Game_HexMap* map = Game_HexMapFactory_Mirror(half, true, nullptr);
    EXPECT_EQ(Items(map->m_Size), Coords({{3, 5}}));
    EXPECT_EQ(Game_HexMap_GetTile_XY(map, 0, 1, nullptr), a);
    EXPECT_EQ(Items(a->m_Connections), Coords({{0, -1}, {0, 1}}));
    Game_Tile* copy = Game_HexMap_GetTile_XY(map, 0, 2, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_Id, 2);
    EXPECT_EQ(Items(copy->m_Connections), Coords({{0, -1}}));
    EXPECT_TRUE(Game_PuzzleBoard_IsSolved(GameTests_Make_Board(map, nullptr), nullptr));
    // Mirroring moves the original tiles into the new map, as the same objects, and leaves all 3 x
    // 2 positions of the half map empty. The half map cannot be used again afterwards.
    EXPECT_TRUE(Items(Game_HexMap_GetEmptyPositions(half, nullptr)).size() == 6) << "the half map is emptied";
}

TEST_F(PuzzleModelTest, VerticalMirrorCopiesTheOddTopColumnFirst)
{
    // A path (0, 0) Up (0, 1) DownRight (1, 1): (1, 1) is an odd column of the top row.
    Game_HexMap* half = Hex(2, 2);
    Game_HexMap_AddTile(half, Tile(Game_DirectionType_Hex, 0, C(0, 0), 0, {{0, 1}}), nullptr);
    Game_HexMap_AddTile(half, Tile(Game_DirectionType_Hex, 1, C(0, 1), 0, {{0, -1}, {1, -1}}), nullptr);
    Game_HexMap_AddTile(half, Tile(Game_DirectionType_Hex, 2, C(1, 1), 0, {{-1, 1}}), nullptr);
    Game_HexMap* map = Game_HexMapFactory_Mirror(half, true, nullptr);
    // An odd column sits half a cell lower, so its top tile is not on the mirror line: (1, 1) is
    // copied to (1, 2) and numbered 3. The copy of (0, 0) follows at (0, 2) as 4, while (0, 1)
    // lies on the line and gets no copy.
    EXPECT_EQ(Game_HexMap_GetTile_XY(map, 1, 2, nullptr)->m_Id, 3);
    EXPECT_EQ(Game_HexMap_GetTile_XY(map, 0, 2, nullptr)->m_Id, 4);
    EXPECT_TRUE(Game_PuzzleBoard_IsSolved(GameTests_Make_Board(map, nullptr), nullptr));
}

TEST_F(PuzzleModelTest, HorizontalMirrorTurnsUpRightIntoUpLeftAndStaysSolved)
{
    // (0, 0) UpRight (1, 1) UpRight (2, 1) Down (2, 0): the edge column is x = 2.
    Game_HexMap* half = Hex(3, 2);
    Game_HexMap_AddTile(half, Tile(Game_DirectionType_Hex, 0, C(0, 0), 0, {{1, 1}}), nullptr);
    Game_HexMap_AddTile(half, Tile(Game_DirectionType_Hex, 1, C(1, 1), 0, {{-1, -1}, {1, 1}}), nullptr);
    Game_HexMap_AddTile(half, Tile(Game_DirectionType_Hex, 2, C(2, 1), 0, {{-1, -1}, {0, -1}}), nullptr);
    Game_HexMap_AddTile(half, Tile(Game_DirectionType_Hex, 3, C(2, 0), 0, {{0, 1}}), nullptr);
    Game_HexMap* map = Game_HexMapFactory_Mirror(half, false, nullptr);
    EXPECT_EQ(Items(map->m_Size), Coords({{6, 3}}));
    // A column x goes to 4 - x, so (0, 0) lands on (4, 0) and its UpRight becomes UpLeft. 4 - x is
    // even exactly when x is, so the copies keep their parity and the neighbour rules still fit.
    EXPECT_EQ(Items(Game_HexMap_GetTile_XY(map, 4, 0, nullptr)->m_Connections), Coords({{-1, 1}}));
    // The edge tile keeps its DownLeft and Down and gains DownRight. Down mirrors onto itself and
    // must not be added a second time, since a repeated connection raises.
    EXPECT_EQ(Items(Game_HexMap_GetTile_XY(map, 2, 1, nullptr)->m_Connections), Coords({{-1, -1}, {0, -1}, {1, -1}}));
    // The four original tiles are 0 to 3; the two outside the edge column are copied as 4 and 5.
    EXPECT_EQ(Game_HexMap_GetMaxTileId(map, nullptr), 5);
    EXPECT_TRUE(Game_PuzzleBoard_IsSolved(GameTests_Make_Board(map, nullptr), nullptr));

    Game_HexMap* empty = Game_HexMapFactory_Mirror(Hex(2, 2), false, nullptr);
    EXPECT_EQ(Game_HexMap_GetMaxTileId(empty, nullptr), -1);
}
} // namespace

namespace
{
using game_tests::C;

// The model over two tiles, (0, 0) Up at rotation 5 and (0, 1) Down: one turn of the first solves the board.
TEST_F(PuzzleModelTest, TheModelSendsTheTurnBeforeTheSolvedMomentOnItsSignals)
{
    using game_tests::FixtureClassIn;
    Game_HexMap* map = Hex(1, 2);
    Game_HexMap_AddTile(map, game_tests::Tile(Game_DirectionType_Hex, 0, C(0, 0), 5, {{0, 1}}), nullptr);
    Game_HexMap_AddTile(map, game_tests::Tile(Game_DirectionType_Hex, 1, C(0, 1), 0, {{0, -1}}), nullptr);
    auto* model = game_tests::Make<Game_PuzzleModel>(game_tests::ClassOf("Game", "Game", "PuzzleModel"));
    auto* won = game_tests::Make<Game_LevelWonSignal>(game_tests::ClassOf("Game", "Game", "LevelWonSignal"));
    auto* solved = corvan::vm::AsBase<Game_Signal>(won);
    // The signal is made from a fixture class and handled as a signal of plain objects. The casts
    // below change the static type alone, so the model can hold it as its tile signal.
    auto* turned = game_tests::Make<Game_Signal1_1_Object>(FixtureClassIn("GameTests.Signals", "TileSignal"));
    Game_Signal_AddListener(solved, GameTests_Listener_MakeSolved(nullptr), nullptr);
    Game_Signal1_1_Object_AddListener(turned, reinterpret_cast<System_Action_1_Object*>(GameTests_Listener_MakeTurned(nullptr)), nullptr);
    model->solvedSignal_k__BackingField = won;
    model->tileRotatedSignal_k__BackingField = reinterpret_cast<Game_Signal1_1_Game_Tile*>(turned);
    // The model has no board until Setup has been called with a map, and a turn before that
    // raises.
    EXPECT_EQ(game_tests::RaisedBy([&] { Game_PuzzleModel_RotateTile(model, 0, nullptr); }).first, "NullReferenceException");
    Game_PuzzleModel_Setup(model, map, nullptr);
    EXPECT_EQ(Game_PuzzleModel_get_Map(model, nullptr), map);
    GameTests_Listener_TakeLog(nullptr);
    // Rotation 5 → 0: the Up connection meets the Down one; turned (2) comes before solved (1).
    EXPECT_TRUE(Game_PuzzleModel_RotateTile(model, 0, nullptr));
    EXPECT_EQ(GameTests_Listener_TakeLog(nullptr), 21);
    EXPECT_EQ(GameTests_Listener_LastTurnedId(nullptr), 0);
    // The second turn takes the tile from rotation 0 to 1, where Up faces UpRight and leaves the
    // one-column board. The turn is still reported, the solved moment is not.
    EXPECT_FALSE(Game_PuzzleModel_RotateTile(model, 0, nullptr));
    EXPECT_EQ(GameTests_Listener_TakeLog(nullptr), 2);
    // An id no tile has turns nothing and reports no turn (a turn of no tile would reach the board's views as a
    // null tile), only the solved test's answer.
    EXPECT_FALSE(Game_PuzzleModel_RotateTile(model, 9, nullptr));
    EXPECT_EQ(GameTests_Listener_TakeLog(nullptr), 0);
    // A new map replaces the board.
    Game_HexMap* other = Hex(2, 2);
    Game_PuzzleModel_Setup(model, other, nullptr);
    EXPECT_EQ(Game_PuzzleModel_get_Map(model, nullptr), other);
}
} // namespace
