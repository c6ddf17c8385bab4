// Bodies of Game.BoardEditorMediator: the editor board built, saved, turned at random, closed and loaded on its
// signals.
#include "Managed/Game/Board/BoardSupport.h"
#include "Managed/Game/Editor/EditorToggles.h"
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <utility>
#include <vector>

using namespace corvan::vm;
using game::board::Handler;

namespace
{
using BuildCallback = System_Action_2_Game_GridCoord_Boolean;
using LevelCallback = System_Action_1_Object;
using LevelSignal = Game_Signal1_1_Object;
using Tiles = System_Collections_Generic_Dictionary_2_Int32_Object;

Game_BoardEditorView* ViewOf(Game_BoardEditorMediator* mediator) { return CodegenNullCheck(CodegenNullCheck(mediator)->m_view); }
Game_Signal* AsSignal(void* signal) { return reinterpret_cast<Game_Signal*>(CodegenNullCheck(signal)); }
Game_Signal2_2_Game_GridCoord_Boolean* AsBuild(Game_BuildEditorBoardSignal* signal)
{
    return reinterpret_cast<Game_Signal2_2_Game_GridCoord_Boolean*>(CodegenNullCheck(signal));
}
LevelSignal* AsLoad(Game_LoadLevelSignal* signal) { return reinterpret_cast<LevelSignal*>(CodegenNullCheck(signal)); }
} // namespace

void Game_BoardEditorMediator_ctor(Game_BoardEditorMediator* receiver, const VmMethodRecord*)
{
    Game_TypedMediator_1_Object_ctor(reinterpret_cast<Game_TypedMediator_1_Object*>(receiver), nullptr);
}

// buildBoardSignal.AddListener(OnBuildBoard); saveRequestSignal.AddListener(OnSaveRequest);
// randomizeSignal.AddListener(OnRandomizeRequest); closeSignal.AddListener(OnCloseRequest); loadLevelSignal.AddListener(OnLevelLoaded);
void Game_BoardEditorMediator_OnRegister(Game_BoardEditorMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_BoardEditorMediator_OnRegister_Uses();
    CorvanObject* self = &CodegenNullCheck(receiver)->object;
    Game_Signal2_2_Game_GridCoord_Boolean_AddListener(
        AsBuild(receiver->buildBoardSignal_k__BackingField),
        Handler<BuildCallback>(uses.System_Action_2_Game_GridCoord_Boolean, self, uses.BoardEditorMediator_OnBuildBoard), nullptr);
    Game_Signal_AddListener(AsSignal(receiver->saveRequestSignal_k__BackingField),
                            Handler<System_Action>(uses.Action, self, uses.BoardEditorMediator_OnSaveRequest), nullptr);
    Game_Signal_AddListener(AsSignal(receiver->randomizeSignal_k__BackingField),
                            Handler<System_Action>(uses.Action, self, uses.BoardEditorMediator_OnRandomizeRequest), nullptr);
    Game_Signal_AddListener(AsSignal(receiver->closeSignal_k__BackingField),
                            Handler<System_Action>(uses.Action, self, uses.BoardEditorMediator_OnCloseRequest), nullptr);
    Game_Signal1_1_Object_AddListener(AsLoad(receiver->loadLevelSignal_k__BackingField),
                                      Handler<LevelCallback>(uses.System_Action_1_Game_LevelData, self, uses.BoardEditorMediator_OnLevelLoaded), nullptr);
}

void Game_BoardEditorMediator_OnRemove(Game_BoardEditorMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_BoardEditorMediator_OnRemove_Uses();
    CorvanObject* self = &CodegenNullCheck(receiver)->object;
    Game_Signal2_2_Game_GridCoord_Boolean_RemoveListener(
        AsBuild(receiver->buildBoardSignal_k__BackingField),
        Handler<BuildCallback>(uses.System_Action_2_Game_GridCoord_Boolean, self, uses.BoardEditorMediator_OnBuildBoard), nullptr);
    Game_Signal_RemoveListener(AsSignal(receiver->saveRequestSignal_k__BackingField),
                               Handler<System_Action>(uses.Action, self, uses.BoardEditorMediator_OnSaveRequest), nullptr);
    Game_Signal_RemoveListener(AsSignal(receiver->randomizeSignal_k__BackingField),
                               Handler<System_Action>(uses.Action, self, uses.BoardEditorMediator_OnRandomizeRequest), nullptr);
    Game_Signal_RemoveListener(AsSignal(receiver->closeSignal_k__BackingField),
                               Handler<System_Action>(uses.Action, self, uses.BoardEditorMediator_OnCloseRequest), nullptr);
    Game_Signal1_1_Object_RemoveListener(AsLoad(receiver->loadLevelSignal_k__BackingField),
                                         Handler<LevelCallback>(uses.System_Action_1_Game_LevelData, self, uses.BoardEditorMediator_OnLevelLoaded),
                                         nullptr);
}

// var kept = the active connections of every tile, by position; view.DestroyTiles(); view.size = size; view.isHex = isHex;
// int index = 0; for (i < size.x) for (j < size.y) { var tile = isHex ? tileFactory.CreateHexTile((i, j), view.tileParent, size)
//     : tileFactory.CreateSquareTile(...); view.tiles[index] = tile; index++; if (kept has (i, j)) tile.SetActiveConnections(kept[(i, j)]); }
// A rebuild destroys the tiles of the build before: left in the dictionary they would stay on screen and be saved,
// off the new grid. What the new grid can keep of them is kept: a cell still on it gets its connections back (those
// of directions the grid kind has), so a new size or grid kind does not silently drop every edit.
void Game_BoardEditorMediator_OnBuildBoard(Game_BoardEditorMediator* receiver, Game_GridCoord size, bool isHex, const VmMethodRecord*)
{
    const auto uses = Game_BoardEditorMediator_OnBuildBoard_Uses();
    Game_BoardEditorView* view = ViewOf(receiver);
    std::vector<std::pair<Game_GridCoord, std::vector<Game_GridCoord>>> kept;
    for (Game_EditorTileView* tile : game::editor::TilesInOrder(view))
        if (game::board::Alive(tile))
            if (std::vector<Game_GridCoord> directions = game::editor::ActiveDirections(tile); !directions.empty())
                kept.emplace_back(tile->position, std::move(directions));
    Game_BoardEditorView_DestroyTiles(view, nullptr);
    // Built before the view's start made its dictionary: made here, and the start keeps it.
    if (view->m_tiles == nullptr)
    {
        auto* made = NewObject<Tiles>(uses.System_Collections_Generic_Dictionary_2_Int32_Game_EditorTileView);
        System_Collections_Generic_Dictionary_2_Int32_Object_ctor_0(made, nullptr);
        view->m_tiles = reinterpret_cast<System_Collections_Generic_Dictionary_2_Int32_Game_EditorTileView*>(made);
    }
    view->size = size;
    view->isHex = isHex;
    Game_EditorTileFactory* factory = CodegenNullCheck(receiver->tileFactory_k__BackingField);
    auto* tiles = reinterpret_cast<Tiles*>(view->m_tiles);
    int32_t index = 0;
    for (int32_t i = 0; i < size.x; ++i)
        for (int32_t j = 0; j < size.y; ++j)
        {
            const Game_GridCoord pos{i, j};
            Game_EditorTileView* tile = isHex ? Game_EditorTileFactory_CreateHexTile(factory, pos, view->tileParent, size, nullptr)
                                              : Game_EditorTileFactory_CreateSquareTile(factory, pos, view->tileParent, size, nullptr);
            // A cell whose tile could not be made (logged by the factory) keeps its index and holds nothing.
            if (tile != nullptr)
            {
                System_Collections_Generic_Dictionary_2_Int32_Object_set_Item(tiles, index, &tile->object, nullptr);
                for (const auto& [position, directions] : kept)
                    if (game::SameCoord(position, pos))
                        game::editor::ApplyDirections(tile, directions);
            }
            ++index;
        }
}

// saveLevelSignal.Dispatch(view.isHex, view.size, view.tiles);
void Game_BoardEditorMediator_OnSaveRequest(Game_BoardEditorMediator* receiver, const VmMethodRecord*)
{
    Game_BoardEditorView* view = ViewOf(receiver);
    Game_Signal3_3_Boolean_Game_GridCoord_Object_Dispatch(
        reinterpret_cast<Game_Signal3_3_Boolean_Game_GridCoord_Object*>(CodegenNullCheck(receiver->saveLevelSignal_k__BackingField)), view->isHex,
        view->size, reinterpret_cast<CorvanObject*>(view->m_tiles), nullptr);
}

void Game_BoardEditorMediator_OnRandomizeRequest(Game_BoardEditorMediator* receiver, const VmMethodRecord*)
{
    Game_BoardEditorView_RandomizeRotations(ViewOf(receiver), nullptr);
}

// DestroyImmediate(view.gameObject);
void Game_BoardEditorMediator_OnCloseRequest(Game_BoardEditorMediator* receiver, const VmMethodRecord*)
{
    Game_BoardEditorView* view = ViewOf(receiver);
    VelmoEngine_Object_DestroyWithoutDelay(AsBase<VelmoEngine_Object>(VelmoEngine_Component_get_gameObject(AsBase<VelmoEngine_Component>(view), nullptr)),
                                           nullptr);
}

// view.ClearConnections(); foreach (var record in level.tiles) { var t = view.FindTileAt(record.position);
// if (t != null) t.SetActiveConnections(record.connections); }
void Game_BoardEditorMediator_OnLevelLoaded(Game_BoardEditorMediator* receiver, Game_LevelData* level, const VmMethodRecord*)
{
    Game_BoardEditorView* view = ViewOf(receiver);
    Game_BoardEditorView_ClearConnections(view, nullptr);
    auto* records = reinterpret_cast<System_Collections_Generic_List_1_Object*>(CodegenNullCheck(level)->tiles);
    if (records == nullptr)
        return;
    for (int32_t i = 0; i < System_Collections_Generic_List_1_Object_get_Count(records, nullptr); ++i)
    {
        auto* record = reinterpret_cast<Game_TileRecord*>(System_Collections_Generic_List_1_Object_get_Item(records, i, nullptr));
        if (record == nullptr || record->connections == nullptr)
            continue;
        if (Game_EditorTileView* tile = Game_BoardEditorView_FindTileAt(view, record->position, nullptr); tile != nullptr)
            Game_EditorTileView_SetActiveConnections(tile, record->connections, nullptr);
    }
}
