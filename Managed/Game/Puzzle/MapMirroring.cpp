// Bodies of the mirroring half of Game.HexMapFactory: a grown half map becomes a larger map holding the grown tiles
// and their mirror images, every connection still matched. The formulas rely on the hex layout of the rules (columns,
// even columns half a row higher).
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"

using game::Coord;
using game::CoordList;

namespace
{
bool IsUpOrDown(Game_GridCoord d) { return d.x == 0 && (d.y == 1 || d.y == -1); }

// The tile's connections mirrored across a horizontal line (x, -y) or a vertical one (-x, y). Across a vertical line
// Up and Down are their own images: a copy keeps them, an edge tile (which already has them) gains nothing for them.
enum class UpDown { Mirror, Keep, Drop };
CoordList* MirroredConnections(Game_Tile* tile, bool acrossHorizontal, UpDown upDown)
{
    CoordList* source = tile->m_Connections;
    const int32_t count = game::CountOf(source);
    CoordList* mirrored = game::NewCoordList(source->object.klass, count);
    for (int32_t i = 0; i < count; ++i)
    {
        Game_GridCoord d = game::CoordAt(source, i);
        if (upDown != UpDown::Mirror && IsUpOrDown(d))
        {
            if (upDown == UpDown::Keep)
                game::Append(mirrored, d);
            continue;
        }
        game::Append(mirrored, Game_GridCoord_Mirrored(&d, acrossHorizontal, nullptr));
    }
    return mirrored;
}

// Copies are numbered after the largest id, in the order they are made.
struct CopyMaker
{
    Game_HexMap* map;
    int32_t nextId;

    void Copy(Game_Tile* source, Game_GridCoord at, CoordList* connections)
    {
        nextId = corvan::vm::WrappingAdd(nextId, 1);
        Game_HexMap_AddTile(map, Game_BoardBuilder_CreateTile(source->m_DirectionType, nextId, at, 0, connections, nullptr), nullptr);
    }
};

void AddEach(Game_Tile* tile, CoordList* connections)
{
    for (int32_t i = 0; i < game::CountOf(connections); ++i)
        Game_Tile_AddConnection(tile, game::CoordAt(connections, i), nullptr);
}
} // namespace

Game_HexMap* Game_HexMapFactory_Mirror(Game_HexMap* half, bool vertical, const VmMethodRecord*)
{
    Game_HexMap* larger = Game_HexMapFactory_CopyIntoLarger(half, vertical, nullptr);
    return vertical ? Game_HexMapFactory_MirrorVertical(larger, nullptr) : Game_HexMapFactory_MirrorHorizontal(larger, nullptr);
}

Game_HexMap* Game_HexMapFactory_CopyIntoLarger(Game_HexMap* half, bool vertical, const VmMethodRecord*)
{
    const Game_GridCoord size = corvan::vm::CodegenNullCheck(half)->m_Size;
    const Game_GridCoord largerSize = vertical ? Coord(size.x, 2 * size.y + 1) : Coord(2 * size.x, size.y + 1);
    Game_HexMap* larger = Game_HexMapFactory_Create(half->m_DirectionType, largerSize, nullptr);
    for (int32_t x = 0; x < size.x; ++x)
        for (int32_t y = 0; y < size.y; ++y)
            if (Game_Tile* tile = Game_HexMap_RemoveTile(half, x, y, nullptr))
                Game_HexMap_AddTile(larger, tile, nullptr);
    return larger;
}

Game_HexMap* Game_HexMapFactory_MirrorVertical(Game_HexMap* map, const VmMethodRecord*)
{
    Game_Pair_2_Game_GridCoord_Game_GridCoord* bounds = Game_HexMap_GetBounds(map, nullptr);
    CopyMaker copies{map, Game_HexMap_GetMaxTileId(map, nullptr)};
    const int32_t width = map->m_Size.x;
    const int32_t maxY = bounds->m_Second.y + bounds->m_First.y - 1;
    // Even columns of the top row lie on the mirror line: they are their own images.
    for (int32_t x = 0; x < width; x += 2)
        if (Game_Tile* edge = Game_HexMap_GetTile_XY(map, x, maxY, nullptr))
            AddEach(edge, MirroredConnections(edge, true, UpDown::Mirror));
    for (int32_t x = 1; x < width; x += 2)
        if (Game_Tile* top = Game_HexMap_GetTile_XY(map, x, maxY, nullptr))
            copies.Copy(top, Coord(x, maxY + 1), MirroredConnections(top, true, UpDown::Mirror));
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < maxY; ++y)
            if (Game_Tile* tile = Game_HexMap_GetTile_XY(map, x, y, nullptr))
                copies.Copy(tile, Coord(x, (x & 1) == 0 ? 2 * maxY - y : 2 * maxY + 1 - y),
                            MirroredConnections(tile, true, UpDown::Mirror));
    return map;
}

Game_HexMap* Game_HexMapFactory_MirrorHorizontal(Game_HexMap* map, const VmMethodRecord*)
{
    Game_Pair_2_Game_GridCoord_Game_GridCoord* bounds = Game_HexMap_GetBounds(map, nullptr);
    CopyMaker copies{map, Game_HexMap_GetMaxTileId(map, nullptr)};
    const int32_t height = map->m_Size.y;
    const int32_t maxX = bounds->m_Second.x + bounds->m_First.x - 1;
    for (int32_t y = 0; y < height; ++y)
        if (Game_Tile* edge = Game_HexMap_GetTile_XY(map, maxX, y, nullptr))
            AddEach(edge, MirroredConnections(edge, false, UpDown::Drop));
    for (int32_t x = 0; x < maxX; ++x)
        for (int32_t y = 0; y < height; ++y)
            if (Game_Tile* tile = Game_HexMap_GetTile_XY(map, x, y, nullptr))
                copies.Copy(tile, Coord(2 * maxX - x, y), MirroredConnections(tile, false, UpDown::Keep));
    return map;
}
