// Bodies of Game.BoardEditorView: the editor board's tiles by creation index and the whole-board operations, each
// visiting the tiles in the dictionary's order.
#include "Managed/Game/Board/BoardSupport.h"
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <vector>

using namespace corvan::vm;

namespace
{
using Tiles = System_Collections_Generic_Dictionary_2_Int32_Object;

// The tiles in the dictionary's order, taken before the visit (a visit that changes the dictionary changes no
// running enumeration).
std::vector<Game_EditorTileView*> TilesOf(Game_BoardEditorView* view)
{
    std::vector<Game_EditorTileView*> tiles;
    auto* dictionary = reinterpret_cast<Tiles*>(CodegenNullCheck(view)->m_tiles);
    if (dictionary == nullptr)
        return tiles;
    auto* values = System_Collections_Generic_Dictionary_2_Int32_Object_get_Values(dictionary, nullptr);
    auto cursor = System_Collections_Generic_Dictionary_2_ValueCollection_Int32_Object_GetEnumerator(values, nullptr);
    while (System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator_Int32_Object_MoveNext(&cursor, nullptr))
        tiles.push_back(reinterpret_cast<Game_EditorTileView*>(
            System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator_Int32_Object_get_Current(&cursor, nullptr)));
    return tiles;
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
    for (Game_EditorTileView* tile : TilesOf(receiver))
        Game_EditorTileView_SetActiveConnections(tile, game::NewCoordList(uses.System_Collections_Generic_List_1_Game_GridCoord, 0), nullptr);
}

// return tiles.Values.FirstOrDefault(t => t.position == position);
Game_EditorTileView* Game_BoardEditorView_FindTileAt(Game_BoardEditorView* receiver, Game_GridCoord position, const VmMethodRecord*)
{
    for (Game_EditorTileView* tile : TilesOf(receiver))
        if (game::board::Alive(tile) && game::SameCoord(tile->position, position))
            return tile;
    return nullptr;
}

// foreach (var tile in tiles.Values) { int n = Random.Range(0, isHex ? 6 : 4); for (i < n) tile.RotateOnce(); }
void Game_BoardEditorView_RandomizeRotations(Game_BoardEditorView* receiver, const VmMethodRecord*)
{
    const int32_t values = CodegenNullCheck(receiver)->isHex ? game::kHexDirectionCount : game::kSquareDirectionCount;
    for (Game_EditorTileView* tile : TilesOf(receiver))
    {
        const int32_t turns = VelmoEngine_Random_RangeOfInts(0, values, nullptr);
        for (int32_t i = 0; i < turns; ++i)
            Game_EditorTileView_RotateOnce(tile, nullptr);
    }
}

// foreach (var tile in tiles.Values) tile.RotateOnce();
void Game_BoardEditorView_RotateAll(Game_BoardEditorView* receiver, const VmMethodRecord*)
{
    for (Game_EditorTileView* tile : TilesOf(CodegenNullCheck(receiver)))
        if (game::board::Alive(tile))
            Game_EditorTileView_RotateOnce(tile, nullptr);
}

// foreach (var tile in tiles.Values) if (tile != null) DestroyImmediate(tile.gameObject); tiles.Clear();
void Game_BoardEditorView_DestroyTiles(Game_BoardEditorView* receiver, const VmMethodRecord*)
{
    for (Game_EditorTileView* tile : TilesOf(receiver))
        if (game::board::Alive(tile))
            VelmoEngine_Object_DestroyWithoutDelay(
                AsBase<VelmoEngine_Object>(VelmoEngine_Component_get_gameObject(AsBase<VelmoEngine_Component>(tile), nullptr)), nullptr);
    if (receiver->m_tiles != nullptr)
        System_Collections_Generic_Dictionary_2_Int32_Object_Clear(reinterpret_cast<Tiles*>(receiver->m_tiles), nullptr);
}
