// Bodies of the rotation rules and neighbour rules of the hex and the square grid.
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"

using corvan::vm::AsBase;
using game::Coord;
using game::CoordList;

namespace
{
// Gives the hex and the square grid their own answers to two questions: how connections turn, and
// which position lies next to another. Turning maps each offset to a number in clockwise order,
// adds the rotation, wraps it and maps it back. Neighbour lookups find a position first, and from
// it come the tile or the list of neighbours. The map is passed in on each call, so these objects
// use no state of their own.
Game_Tile* TileAtIfInside(Game_HexMap* map, Game_GridCoord n)
{
    // The inside test has to come first, because Game_HexMap_GetTile_At reads the arrays at
    // whatever position it gets. The invalid position (-1, -1) fails it and so becomes null.
    return Game_HexMap_IsInside(map, n, nullptr) ? Game_HexMap_GetTile_At(map, n, nullptr) : nullptr;
}
} // namespace

// Counts clockwise steps and wraps after a full turn: 4 becomes 5, and 5 becomes 0.
int32_t Game_HexRotationRules_NextRotation(Game_HexRotationRules*, int32_t rotation, const VmMethodRecord*)
{
    return corvan::vm::Remainder(corvan::vm::WrappingAdd(rotation, 1), game::kHexDirectionCount);
}

// A negative sum stays negative after the remainder and then fails in the conversion, as any offset that is no
// direction does.
CoordList* Game_HexRotationRules_RotateConnections(Game_HexRotationRules*, CoordList* connections, int32_t rotation,
                                                   const VmMethodRecord*)
{
    const auto uses = Game_HexRotationRules_RotateConnections_Uses();
    const int32_t count = game::CountOf(corvan::vm::CodegenNullCheck(connections));
    // The result is a new list in the order of the input, which stays unchanged, so the same
    // connections can be turned again from their starting state.
    CoordList* rotated = game::NewCoordList(uses.System_Collections_Generic_List_1_Game_GridCoord, count);
    for (int32_t i = 0; i < count; ++i)
    {
        Game_GridCoord d = game::CoordAt(connections, i);
        // A connection in direction 4 turned by 3 steps gives 7, which wraps to direction 1 in the
        // next step.
        const int32_t v = corvan::vm::WrappingAdd(Game_GridCoord_OffsetToDirection(&d, Game_DirectionType_Hex, nullptr), rotation);
        game::Append(rotated, Game_GridCoord_DirectionToOffset(Game_DirectionType_Hex, v % game::kHexDirectionCount, nullptr));
    }
    return rotated;
}

// The square form wraps after 4 steps, so 3 becomes 0.
int32_t Game_SquareRotationRules_NextRotation(Game_SquareRotationRules*, int32_t rotation, const VmMethodRecord*)
{
    return corvan::vm::Remainder(corvan::vm::WrappingAdd(rotation, 1), game::kSquareDirectionCount);
}

CoordList* Game_SquareRotationRules_RotateConnections(Game_SquareRotationRules*, CoordList* connections, int32_t rotation,
                                                      const VmMethodRecord*)
{
    const auto uses = Game_SquareRotationRules_RotateConnections_Uses();
    const int32_t count = game::CountOf(corvan::vm::CodegenNullCheck(connections));
    CoordList* rotated = game::NewCoordList(uses.System_Collections_Generic_List_1_Game_GridCoord, count);
    for (int32_t i = 0; i < count; ++i)
    {
        Game_GridCoord v = game::CoordAt(connections, i);
        // Rotation can't be added to the direction number itself; it is added to the clockwise
        // index, where one step is a quarter turn.
        const int32_t k = Game_SquareRotationRules_ClockwiseIndex(Game_GridCoord_ToSquareDirection(&v, nullptr), nullptr);
        // Left has index 3, so two steps give 5, which wraps to 1, and that is Right.
        const int32_t turned = Game_SquareRotationRules_DirectionAtClockwiseIndex(
            corvan::vm::WrappingAdd(k, rotation) % game::kSquareDirectionCount, nullptr);
        game::Append(rotated, Game_GridCoord_FromSquareDirection(turned, nullptr));
    }
    return rotated;
}

// Clockwise order from the top: Up, Right, Down, Left.
int32_t Game_SquareRotationRules_ClockwiseIndex(int32_t direction, const VmMethodRecord*)
{
    switch (direction)
    {
    case Game_SquareDirection_Right: return 1;
    case Game_SquareDirection_Left: return 3;
    case Game_SquareDirection_Up: return 0;
    case Game_SquareDirection_Down: return 2;
    // A number that is no square direction is treated like Up.
    default: return 0;
    }
}

// The inverse of Game_SquareRotationRules_ClockwiseIndex for the four directions; a change to the
// order in one must be made in the other.
int32_t Game_SquareRotationRules_DirectionAtClockwiseIndex(int32_t index, const VmMethodRecord*)
{
    // Wraps here too, so a caller may pass an index past 3: 5 gives Right.
    switch (index % game::kSquareDirectionCount)
    {
    case 0: return Game_SquareDirection_Up;
    case 1: return Game_SquareDirection_Right;
    case 2: return Game_SquareDirection_Down;
    case 3: return Game_SquareDirection_Left;
    // Reached by negative indices that are no multiple of 4, since the remainder keeps the sign:
    // -1 % 4 is -1.
    default: return Game_SquareDirection_Right;
    }
}

Game_Tile* Game_HexGridTopology_GetNeighbourTile(Game_HexGridTopology* receiver, Game_GridCoord position,
                                                 Game_GridCoord direction, Game_HexMap* map, const VmMethodRecord*)
{
    // Goes through the virtual call, so an override of the position rule also decides which tile
    // is found.
    const Game_GridCoord n = Game_GridTopology_GetNeighbourPosition_Virtual(AsBase<Game_GridTopology>(receiver), position, direction, map);
    return TileAtIfInside(map, n);
}

// The direction is one of the six canonical offsets and not the difference between the two
// positions, because that difference depends on the column.
Game_GridCoord Game_HexGridTopology_GetNeighbourPosition(Game_HexGridTopology*, Game_GridCoord position, Game_GridCoord direction,
                                                         Game_HexMap* map, const VmMethodRecord*)
{
    const int32_t value = Game_GridCoord_OffsetToDirection(&direction, Game_DirectionType_Hex, nullptr);
    // DownRight from (1, 2), an odd column, gives (2, 1); from (2, 2), an even one, it gives (3,
    // 2).
    const Game_GridCoord n = game::HexNeighbour(position, value);
    return Game_HexMap_IsInside(corvan::vm::CodegenNullCheck(map), n, nullptr) ? n : game::kInvalidPosition;
}

// Tries all six directions in the order of their numbers and keeps the positions on the board,
// occupied or not. From (0, 0) on a 3 by 3 map these are (0, 1), (1, 1) and (1, 0).
CoordList* Game_HexGridTopology_GetNeighbourPositions(Game_HexGridTopology* receiver, Game_GridCoord position, Game_HexMap* map,
                                                      const VmMethodRecord*)
{
    const auto uses = Game_HexGridTopology_GetNeighbourPositions_Uses();
    CoordList* neighbours = game::NewCoordList(uses.System_Collections_Generic_List_1_Game_GridCoord, game::kHexDirectionCount);
    for (int32_t value = 0; value < game::kHexDirectionCount; ++value)
    {
        // The number is turned into an offset first, since the position rule takes offsets.
        const Game_GridCoord n = Game_GridTopology_GetNeighbourPosition_Virtual(
            AsBase<Game_GridTopology>(receiver), position, Game_GridCoord_DirectionToOffset(Game_DirectionType_Hex, value, nullptr), map);
        // Drops the (-1, -1) that the position rule returns for a neighbour off the board.
        if (Game_HexMap_IsInside(map, n, nullptr))
            game::Append(neighbours, n);
    }
    return neighbours;
}

// Works as in the hex grid; only the position rule behind the virtual call differs.
Game_Tile* Game_SquareGridTopology_GetNeighbourTile(Game_SquareGridTopology* receiver, Game_GridCoord position,
                                                    Game_GridCoord direction, Game_HexMap* map, const VmMethodRecord*)
{
    const Game_GridCoord n = Game_GridTopology_GetNeighbourPosition_Virtual(AsBase<Game_GridTopology>(receiver), position, direction, map);
    return TileAtIfInside(map, n);
}

// The offset is simply added, with no regard to odd or even columns: (1, 2) with (0, -1) gives (1,
// 1). A sum off the board becomes (-1, -1).
Game_GridCoord Game_SquareGridTopology_GetNeighbourPosition(Game_SquareGridTopology*, Game_GridCoord position,
                                                            Game_GridCoord direction, Game_HexMap* map, const VmMethodRecord*)
{
    const Game_GridCoord p = Game_GridCoord_op_Addition(position, direction, nullptr);
    return Game_HexMap_IsInside(corvan::vm::CodegenNullCheck(map), p, nullptr) ? p : game::kInvalidPosition;
}

// The result follows the square direction numbers, which need not be clockwise order. A corner of
// a map of at least 2 by 2 keeps two of the four positions.
CoordList* Game_SquareGridTopology_GetNeighbourPositions(Game_SquareGridTopology* receiver, Game_GridCoord position,
                                                         Game_HexMap* map, const VmMethodRecord*)
{
    const auto uses = Game_SquareGridTopology_GetNeighbourPositions_Uses();
    CoordList* neighbours = game::NewCoordList(uses.System_Collections_Generic_List_1_Game_GridCoord, game::kSquareDirectionCount);
    for (int32_t value = 0; value < game::kSquareDirectionCount; ++value)
    {
        const Game_GridCoord n = Game_GridTopology_GetNeighbourPosition_Virtual(
            AsBase<Game_GridTopology>(receiver), position, Game_GridCoord_FromSquareDirection(value, nullptr), map);
        // Filters out the invalid position, so callers can use each entry as a board position
        // without another test.
        if (Game_HexMap_IsInside(map, n, nullptr))
            game::Append(neighbours, n);
    }
    return neighbours;
}
