// Bodies of Game.HexMap and Game.HexMapFactory: tiles by column and row, the whole-board scans (x from 0 upward and,
// inside, y from 0 upward: the generator draws from their lists by index) and the empty maps of both grid kinds.
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"

#include <limits>

using corvan::vm::AsBase;
using game::Coord;
using game::CoordList;

namespace
{
// Stores a board as an array of column arrays, so a tile is reached by x first and then y, and a
// null entry means an empty position. Reads and edits go through one pair of element accessors,
// while the searches over tiles share one scan that a visitor can stop early. Neighbour questions
// go to the topology object given at construction, which receives the map back as an argument for
// its bounds and tile lookups. The factory builds the topology first and then the map that holds
// it.
ManagedArrayHeader* Column(Game_HexMap* map, int32_t x)
{
    return corvan::vm::LoadArrayElement<ManagedArrayHeader*>(corvan::vm::CodegenNullCheck(map)->m_Tiles, x);
}

// Returns a reference to the array entry itself, so a caller can clear the position through it as
// well as read it.
Game_Tile*& Entry(Game_HexMap* map, int32_t x, int32_t y)
{
    return corvan::vm::ArrayElementAt<Game_Tile*>(Column(map, x), y);
}

// Calls `visit(x, y, tile)` for every occupied position in scan order; stops when it returns true.
template <typename Visit>
Game_Tile* Scan(Game_HexMap* map, Visit visit)
{
    // The limits come from m_Size and not from the array lengths, so the two must agree for the
    // scan to cover the board.
    for (int32_t x = 0; x < map->m_Size.x; ++x)
        for (int32_t y = 0; y < map->m_Size.y; ++y)
            if (Game_Tile* tile = Entry(map, x, y); tile != nullptr && visit(tile))
                return tile;
    // Null means that no visit returned true, which is also the result for a map without tiles.
    return nullptr;
}
} // namespace

void Game_HexMap_ctor(Game_HexMap* receiver, Game_DirectionType directionType, Game_GridCoord size, Game_GridTopology* topology,
                      const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    receiver->m_DirectionType = directionType;
    receiver->m_Size = size;
    receiver->m_Topology = topology;
    // Must come after m_Size is set, because the allocation reads its column and row counts from
    // there.
    Game_HexMap_AllocateTiles(receiver, nullptr);
}

// Builds one array of size.y entries for each of size.x columns: a size of (3, 2) gives 3 columns
// of 2 entries, all null. Tiles held by an earlier m_Tiles are not carried over.
void Game_HexMap_AllocateTiles(Game_HexMap* receiver, const VmMethodRecord*)
{
    const auto uses = Game_HexMap_AllocateTiles_Uses();
    ManagedArrayHeader* columns = corvan::vm::CodegenNewVector(uses.Tile_Array_Array, receiver->m_Size.x);
    for (int32_t x = 0; x < receiver->m_Size.x; ++x)
        corvan::vm::StoreArrayReference(columns, x, corvan::vm::CodegenNewVector(uses.Tile_Array, receiver->m_Size.y));
    // The field is set last, once each column is in place.
    receiver->m_Tiles = columns;
}

Game_GridCoord Game_HexMap_get_size(Game_HexMap* receiver, const VmMethodRecord*) { return receiver->m_Size; }
// Changes the stored size only. The tile arrays keep their shape until Game_HexMap_AllocateTiles
// runs, and that starts again from empty columns.
void Game_HexMap_set_size(Game_HexMap* receiver, Game_GridCoord value, const VmMethodRecord*) { receiver->m_Size = value; }
Game_DirectionType Game_HexMap_get_directionType(Game_HexMap* receiver, const VmMethodRecord*) { return receiver->m_DirectionType; }
// The topology chosen at construction stays, so neighbour lookups go on using its grid.
void Game_HexMap_set_directionType(Game_HexMap* receiver, Game_DirectionType value, const VmMethodRecord*)
{
    receiver->m_DirectionType = value;
}
Game_GridTopology* Game_HexMap_get_topology(Game_HexMap* receiver, const VmMethodRecord*) { return receiver->m_Topology; }

// The tile's own m_Position picks the entry, so it must be set before the tile is added. A second
// tile at the same position raises an exception and leaves the first one in place.
void Game_HexMap_AddTile(Game_HexMap* receiver, Game_Tile* tile, const VmMethodRecord*)
{
    const Game_GridCoord p = corvan::vm::CodegenNullCheck(tile)->m_Position;
    Game_Tile*& entry = Entry(receiver, p.x, p.y);
    if (entry != nullptr)
        game::RaiseWithMessage(Game_HexMap_AddTile_Uses().Exception, "Two tiles at " + game::CoordText(p) + ".");
    corvan::vm::StoreArrayReference(Column(receiver, p.x), p.y, tile);
}

// Makes no bounds test of its own. A caller whose position may lie off the board asks
// Game_HexMap_IsInside first.
Game_Tile* Game_HexMap_GetTile_At(Game_HexMap* receiver, Game_GridCoord position, const VmMethodRecord*)
{
    return Entry(receiver, position.x, position.y);
}

Game_Tile* Game_HexMap_GetTile_XY(Game_HexMap* receiver, int32_t x, int32_t y, const VmMethodRecord*) { return Entry(receiver, x, y); }

// Empties the position and hands back its tile, or null if there was none. The tile keeps its
// m_Position, which lets Game_HexMapFactory_CopyIntoLarger add it to another map at the same
// coordinates.
Game_Tile* Game_HexMap_RemoveTile(Game_HexMap* receiver, int32_t x, int32_t y, const VmMethodRecord*)
{
    Game_Tile*& entry = Entry(receiver, x, y);
    // Read before the clearing below, since `entry` refers to the array's own element.
    Game_Tile* removed = entry;
    entry = nullptr;
    return removed;
}

// The upper limits are exclusive: with a size of (3, 2), (2, 1) is inside and (3, 0) is not. The
// invalid position (-1, -1) is outside whatever the size.
bool Game_HexMap_IsInside(Game_HexMap* receiver, Game_GridCoord position, const VmMethodRecord*)
{
    return position.x >= 0 && position.y >= 0 && position.x < receiver->m_Size.x && position.y < receiver->m_Size.y;
}

// Makes a new list on each call, so later edits of the map don't show in it. A 2 by 2 map with its
// only tile at (0, 1) gives (0, 0), (1, 0), (1, 1).
CoordList* Game_HexMap_GetEmptyPositions(Game_HexMap* receiver, const VmMethodRecord*)
{
    CoordList* empty = game::NewCoordList(Game_HexMap_GetEmptyPositions_Uses().System_Collections_Generic_List_1_Game_GridCoord, 0);
    for (int32_t x = 0; x < receiver->m_Size.x; ++x)
        for (int32_t y = 0; y < receiver->m_Size.y; ++y)
            if (Entry(receiver, x, y) == nullptr)
                game::Append(empty, Coord(x, y));
    return empty;
}

// The scan starts from the largest int and zero, so a map without tiles gives a minimum of the largest int and a
// size of 1 minus it: callers that need a real box test for tiles first.
Game_Pair_2_Game_GridCoord_Game_GridCoord* Game_HexMap_GetBounds(Game_HexMap* receiver, const VmMethodRecord*)
{
    // Zero serves as the start for the maxima because positions on the board are never negative.
    int32_t minX = std::numeric_limits<int32_t>::max(), minY = minX, maxX = 0, maxY = 0;
    Scan(receiver, [&](Game_Tile* tile) {
        const Game_GridCoord p = tile->m_Position;
        minX = p.x < minX ? p.x : minX;
        minY = p.y < minY ? p.y : minY;
        maxX = p.x > maxX ? p.x : maxX;
        maxY = p.y > maxY ? p.y : maxY;
        // False keeps the scan going, as the box needs every tile.
        return false;
    });
    // Both ends count, hence the 1: tiles at (1, 0) and (3, 2) give a minimum of (1, 0) and a size
    // of (3, 3).
    const Game_GridCoord size = Coord(corvan::vm::WrappingAdd(corvan::vm::WrappingSubtract(maxX, minX), 1),
                                      corvan::vm::WrappingAdd(corvan::vm::WrappingSubtract(maxY, minY), 1));
    const auto uses = Game_HexMap_GetBounds_Uses();
    auto* bounds = corvan::vm::NewObject<Game_Pair_2_Game_GridCoord_Game_GridCoord>(uses.Game_Pair_2_Game_GridCoord_Game_GridCoord);
    // The size goes first and the minimum second. The mirroring code relies on this order when it
    // computes the last row or column as minimum + size - 1.
    Game_Pair_2_Game_GridCoord_Game_GridCoord_ctor(bounds, size, Coord(minX, minY), nullptr);
    return bounds;
}

// Gives -1 for a map without tiles, so numbering that continues from largest + 1 starts at 0.
int32_t Game_HexMap_GetMaxTileId(Game_HexMap* receiver, const VmMethodRecord*)
{
    int32_t largest = -1;
    Scan(receiver, [&](Game_Tile* tile) {
        largest = tile->m_Id > largest ? tile->m_Id : largest;
        return false;
    });
    return largest;
}

// If two tiles share an id, the one with the lower x wins, then the one with the lower y. An
// unknown id gives null.
Game_Tile* Game_HexMap_FindTileById(Game_HexMap* receiver, int32_t id, const VmMethodRecord*)
{
    return Scan(receiver, [&](Game_Tile* tile) { return tile->m_Id == id; });
}

// Null stands both for a position off the board and for an empty one.
Game_Tile* Game_HexMap_GetNeighbourTile(Game_HexMap* receiver, Game_GridCoord position, Game_GridCoord direction, const VmMethodRecord*)
{
    return Game_GridTopology_GetNeighbourTile_Virtual(receiver->m_Topology, position, direction, receiver);
}

// With either grid kind, a neighbour off the board comes back as (-1, -1).
Game_GridCoord Game_HexMap_GetNeighbourPosition(Game_HexMap* receiver, Game_GridCoord position, Game_GridCoord direction,
                                                const VmMethodRecord*)
{
    return Game_GridTopology_GetNeighbourPosition_Virtual(receiver->m_Topology, position, direction, receiver);
}

// Lists positions on the board whether or not they hold a tile, so a place at the border has fewer
// entries.
CoordList* Game_HexMap_GetNeighbourPositions(Game_HexMap* receiver, Game_GridCoord position, const VmMethodRecord*)
{
    return Game_GridTopology_GetNeighbourPositions_Virtual(receiver->m_Topology, position, receiver);
}

Game_HexMap* Game_HexMapFactory_Create(Game_DirectionType directionType, Game_GridCoord size, const VmMethodRecord*)
{
    if (directionType == Game_DirectionType_Square)
        return Game_HexMapFactory_CreateSquare(size, nullptr);
    if (directionType == Game_DirectionType_Hex)
        return Game_HexMapFactory_CreateHex(size, nullptr);
    // Any other direction type yields no map, and the caller has to expect null.
    return nullptr;
}

Game_HexMap* Game_HexMapFactory_CreateHex(Game_GridCoord size, const VmMethodRecord*)
{
    const auto uses = Game_HexMapFactory_CreateHex_Uses();
    auto* topology = corvan::vm::NewObject<Game_HexGridTopology>(uses.HexGridTopology);
    Game_HexGridTopology_ctor(topology, nullptr);
    auto* map = corvan::vm::NewObject<Game_HexMap>(uses.HexMap);
    // The direction type and the topology must name the same grid: rotation and neighbour lookups
    // would otherwise follow different rules.
    Game_HexMap_ctor(map, Game_DirectionType_Hex, size, AsBase<Game_GridTopology>(topology), nullptr);
    return map;
}

Game_HexMap* Game_HexMapFactory_CreateSquare(Game_GridCoord size, const VmMethodRecord*)
{
    const auto uses = Game_HexMapFactory_CreateSquare_Uses();
    auto* topology = corvan::vm::NewObject<Game_SquareGridTopology>(uses.SquareGridTopology);
    Game_SquareGridTopology_ctor(topology, nullptr);
    auto* map = corvan::vm::NewObject<Game_HexMap>(uses.HexMap);
    // Same pairing as in the hex case, here with the square topology.
    Game_HexMap_ctor(map, Game_DirectionType_Square, size, AsBase<Game_GridTopology>(topology), nullptr);
    return map;
}
