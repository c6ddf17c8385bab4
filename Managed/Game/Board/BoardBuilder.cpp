// Bodies of Game.BoardBuilder's board steps: every tile of a map gets its view (column by column, bottom row first),
// registered in the board view, and a sequence of its appear step; the sequences run side by side. A turn is one
// sequence of a turn step on the tile's view; a tile without a view gives a sequence without target, which the
// runner plays as nothing.
#include "Managed/Game/Board/BoardSupport.h"
#include "Managed/Game/Puzzle/MapScan.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using namespace corvan::vm;

namespace
{
using game::board::Alive;

Game_StepSequence* NewSequence(VmClassRecord* sequenceClass, VelmoEngine_Component* target, bool parallel)
{
    auto* sequence = NewObject<Game_StepSequence>(sequenceClass);
    Game_StepSequence_ctor_TargetParallel(sequence, target, parallel, nullptr);
    return sequence;
}
} // namespace

// StepSequence BuildBoard(BoardView boardView, HexMap map)
// {
//     var result = new StepSequence(null, parallel: true);
//     for (x …) for (y …) { tile = map.GetTile(x, y); if (tile == null) continue;
//         view = tileViewFactory.CreateTileView(tile, boardView.tileParent, map, ShouldHighlight(levelCounter.Value, x));
//         if (view == null) continue; boardView.Register(view);
//         result.Add(new StepSequence(view, false).Add(new AppearTileAction())); }
//     return result;
// }
Game_StepSequence* Game_BoardBuilder_BuildBoard(Game_BoardBuilder* receiver, Game_BoardView* boardView, Game_HexMap* map, const VmMethodRecord*)
{
    const auto uses = Game_BoardBuilder_BuildBoard_Uses();
    Game_StepSequence* result = NewSequence(uses.StepSequence, nullptr, true);
    Game_TileViewFactory* factory = CodegenNullCheck(CodegenNullCheck(receiver)->tileViewFactory_k__BackingField);
    const int32_t level = Game_LevelCounter_get_Value(receiver->levelCounter_k__BackingField, nullptr);
    VelmoEngine_Transform* parent = CodegenNullCheck(boardView)->tileParent;
    game::ForEachTile(map, [&](int32_t x, int32_t, Game_Tile* tile) {
        Game_TileView* view = Game_TileViewFactory_CreateTileView(factory, tile, parent, map, Game_BoardBuilder_ShouldHighlight(receiver, level, x, nullptr), nullptr);
        if (!Alive(view))
            return;
        Game_BoardView_Register(boardView, view, nullptr);
        Game_StepSequence* steps = NewSequence(uses.StepSequence, AsBase<VelmoEngine_Component>(view), false);
        auto* appear = NewObject<Game_AppearTileAction>(uses.AppearTileAction);
        Game_AppearTileAction_ctor(appear, nullptr);
        Game_StepSequence_Add(steps, &appear->object, nullptr);
        Game_StepSequence_Add(result, &steps->object, nullptr);
    });
    return result;
}

// bool ShouldHighlight(int level, int column) => BoardLayout.ShouldHighlight(level, column);
bool Game_BoardBuilder_ShouldHighlight(Game_BoardBuilder*, int32_t level, int32_t column, const VmMethodRecord*)
{
    return Game_BoardLayout_ShouldHighlight(level, column, nullptr);
}

// bool IsHighlightColumn(int column) => BoardLayout.IsHighlightColumn(column);
bool Game_BoardBuilder_IsHighlightColumn(Game_BoardBuilder*, int32_t column, const VmMethodRecord*)
{
    return Game_BoardLayout_IsHighlightColumn(column, nullptr);
}

// bool CanBuildBoard() => true;
bool Game_BoardBuilder_CanBuildBoard(Game_BoardBuilder*, const VmMethodRecord*)
{
    return true;
}

// bool CanBuildRotation() => true;
bool Game_BoardBuilder_CanBuildRotation(Game_BoardBuilder*, const VmMethodRecord*)
{
    return true;
}

// StepSequence BuildRotation(BoardView boardView, Tile tile, bool immediate)
//     => new StepSequence(boardView.Find(tile.id), false).Add(new RotateTileAction(tile.rotation, immediate));
Game_StepSequence* Game_BoardBuilder_BuildRotation(Game_BoardBuilder*, Game_BoardView* boardView, Game_Tile* tile, bool immediate, const VmMethodRecord*)
{
    const auto uses = Game_BoardBuilder_BuildRotation_Uses();
    Game_TileView* view = Game_BoardView_Find(boardView, CodegenNullCheck(tile)->m_Id, nullptr);
    Game_StepSequence* sequence = NewSequence(uses.StepSequence, AsBase<VelmoEngine_Component>(view), false);
    auto* turn = NewObject<Game_RotateTileAction>(uses.RotateTileAction);
    Game_RotateTileAction_ctor(turn, tile->m_Rotation, immediate, nullptr);
    Game_StepSequence_Add(sequence, &turn->object, nullptr);
    return sequence;
}
