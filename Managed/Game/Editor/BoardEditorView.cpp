// Bodies of Game.BoardEditorView: the editor board's tiles by creation index and the whole-board operations, each
// visiting the tiles in the dictionary's order.
#include "Managed/Game/Board/BoardSupport.h"
#include "Managed/Game/Editor/EditorToggles.h"
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <vector>

using namespace corvan::vm;

namespace
{
using Tiles = System_Collections_Generic_Dictionary_2_Int32_Object;
using game::editor::TilesInOrder;

// Gives every tile without connections some, at random, so that a blank board (a new size, the other grid kind)
// becomes a board to play: each edge between two such tiles is on with even odds, and a tile left without any then
// connects to a random one of its neighbours without connections (or, having none, points one way at random). Tiles
// that carry connections keep them: a fill never undoes an edit.
void FillEmptyTiles(Game_BoardEditorView* view)
{
    const std::vector<Game_EditorTileView*> tiles = TilesInOrder(view);
    std::vector<size_t> empty;
    std::vector<std::vector<Game_GridCoord>> made(tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i)
        if (game::board::Alive(tiles[i]) && game::editor::ToggleCount(tiles[i]) > 0 && game::editor::ActiveDirections(tiles[i]).empty())
            empty.push_back(i);
    if (empty.empty())
        return;
    // The empty tile at a cell, by its index in `tiles`; tiles.size() for none.
    const auto emptyAt = [&](Game_GridCoord cell) {
        for (size_t i : empty)
            if (game::SameCoord(tiles[i]->position, cell))
                return i;
        return tiles.size();
    };
    const auto connect = [&](size_t a, size_t b, Game_GridCoord direction) {
        made[a].push_back(direction);
        if (b < tiles.size())
            made[b].push_back(game::Coord(-direction.x, -direction.y));
    };
    for (size_t a : empty)
        for (uint32_t k = 0; k < game::editor::ToggleCount(tiles[a]); ++k)
        {
            const Game_GridCoord direction = CodegenNullCheck(game::editor::ToggleAt(tiles[a], k))->direction;
            const size_t b = emptyAt(game::editor::NeighbourOf(tiles[a]->position, direction, view->isHex));
            // Each edge is drawn once, from the tile that comes first.
            if (b < tiles.size() && b > a && VelmoEngine_Random_RangeOfInts(0, 2, nullptr) == 1)
                connect(a, b, direction);
        }
    for (size_t a : empty)
    {
        if (!made[a].empty())
            continue;
        std::vector<std::pair<Game_GridCoord, size_t>> choices;
        for (uint32_t k = 0; k < game::editor::ToggleCount(tiles[a]); ++k)
        {
            const Game_GridCoord direction = CodegenNullCheck(game::editor::ToggleAt(tiles[a], k))->direction;
            if (const size_t b = emptyAt(game::editor::NeighbourOf(tiles[a]->position, direction, view->isHex)); b < tiles.size())
                choices.emplace_back(direction, b);
        }
        if (choices.empty())
        {
            const uint32_t k = uint32_t(VelmoEngine_Random_RangeOfInts(0, int32_t(game::editor::ToggleCount(tiles[a])), nullptr));
            connect(a, tiles.size(), CodegenNullCheck(game::editor::ToggleAt(tiles[a], k))->direction);
            continue;
        }
        const auto& [direction, b] = choices[size_t(VelmoEngine_Random_RangeOfInts(0, int32_t(choices.size()), nullptr))];
        connect(a, b, direction);
    }
    for (size_t a : empty)
        game::editor::ApplyDirections(tiles[a], made[a]);
}
} // namespace

void Game_BoardEditorView_ctor(Game_BoardEditorView* receiver, const VmMethodRecord*)
{
    Game_View_ctor(AsBase<Game_View>(receiver), nullptr);
}

// void Start() { base.Start(); if (tiles == null) tiles = new Dictionary<int, EditorTileView>(); }
// The context may build the board before this start runs (its start signal goes out when the root starts): a board
// built already keeps its tiles.
void Game_BoardEditorView_Start(Game_BoardEditorView* receiver, const VmMethodRecord*)
{
    const auto uses = Game_BoardEditorView_Start_Uses();
    Game_View_Start(AsBase<Game_View>(CodegenNullCheck(receiver)), nullptr);
    if (receiver->m_tiles != nullptr)
        return;
    auto* tiles = NewObject<Tiles>(uses.System_Collections_Generic_Dictionary_2_Int32_Game_EditorTileView);
    System_Collections_Generic_Dictionary_2_Int32_Object_ctor_0(tiles, nullptr);
    receiver->m_tiles = reinterpret_cast<System_Collections_Generic_Dictionary_2_Int32_Game_EditorTileView*>(tiles);
}

System_Collections_Generic_Dictionary_2_Int32_Game_EditorTileView* Game_BoardEditorView_get_tiles(Game_BoardEditorView* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_tiles;
}

void Game_BoardEditorView_set_tiles(Game_BoardEditorView* receiver, System_Collections_Generic_Dictionary_2_Int32_Game_EditorTileView* value,
                                    const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_tiles = value;
}

// foreach (var tile in tiles.Values) tile.SetActiveConnections(new List<GridCoord>());
void Game_BoardEditorView_ClearConnections(Game_BoardEditorView* receiver, const VmMethodRecord*)
{
    const auto uses = Game_BoardEditorView_ClearConnections_Uses();
    for (Game_EditorTileView* tile : TilesInOrder(receiver))
        Game_EditorTileView_SetActiveConnections(tile, game::NewCoordList(uses.System_Collections_Generic_List_1_Game_GridCoord, 0), nullptr);
}

// return tiles.Values.FirstOrDefault(t => t.position == position);
Game_EditorTileView* Game_BoardEditorView_FindTileAt(Game_BoardEditorView* receiver, Game_GridCoord position, const VmMethodRecord*)
{
    for (Game_EditorTileView* tile : TilesInOrder(receiver))
        if (game::board::Alive(tile) && game::SameCoord(tile->position, position))
            return tile;
    return nullptr;
}

// FillEmptyTiles(); foreach (var tile in tiles.Values) { int n = Random.Range(0, isHex ? 6 : 4); for (i < n) tile.RotateOnce(); }
// Turning tiles without connections changes nothing, so on a blank board the random turn did nothing at all and
// the board saved as a level of no tiles: the blank tiles are filled first.
void Game_BoardEditorView_RandomizeRotations(Game_BoardEditorView* receiver, const VmMethodRecord*)
{
    const int32_t values = CodegenNullCheck(receiver)->isHex ? game::kHexDirectionCount : game::kSquareDirectionCount;
    FillEmptyTiles(receiver);
    for (Game_EditorTileView* tile : TilesInOrder(receiver))
    {
        const int32_t turns = VelmoEngine_Random_RangeOfInts(0, values, nullptr);
        for (int32_t i = 0; i < turns; ++i)
            Game_EditorTileView_RotateOnce(tile, nullptr);
    }
}

// foreach (var tile in tiles.Values) tile.RotateOnce();
void Game_BoardEditorView_RotateAll(Game_BoardEditorView* receiver, const VmMethodRecord*)
{
    for (Game_EditorTileView* tile : TilesInOrder(CodegenNullCheck(receiver)))
        if (game::board::Alive(tile))
            Game_EditorTileView_RotateOnce(tile, nullptr);
}

// foreach (var tile in tiles.Values) if (tile != null) DestroyImmediate(tile.gameObject); tiles.Clear();
void Game_BoardEditorView_DestroyTiles(Game_BoardEditorView* receiver, const VmMethodRecord*)
{
    for (Game_EditorTileView* tile : TilesInOrder(receiver))
        if (game::board::Alive(tile))
            VelmoEngine_Object_DestroyWithoutDelay(
                AsBase<VelmoEngine_Object>(VelmoEngine_Component_get_gameObject(AsBase<VelmoEngine_Component>(tile), nullptr)), nullptr);
    if (receiver->m_tiles != nullptr)
        System_Collections_Generic_Dictionary_2_Int32_Object_Clear(reinterpret_cast<Tiles*>(receiver->m_tiles), nullptr);
}
