// Bodies of Game.BoardHolderMediator and Game.BoardMediator: the holder places a board for each level and swaps the
// boards through masks; the board's mediator builds its tile views, plays the turns and applies the overlay.
#include "Managed/Game/Board/BoardSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/Reflection.h"

using namespace corvan::vm;
using game::board::Handler;

namespace
{
// The pair must match the constants in BoardHolderView.cpp, since both files pass them to the same
// mask call of the board view.
constexpr int32_t kVisibleInsideMask = 1;
constexpr int32_t kVisibleOutsideMask = 2;

using TileSignal = Game_Signal1_1_Object;
using TileCallback = System_Action_1_Object;

// Checks the mediator and then its view, so handlers can use the result without a test of their
// own. BoardOf does the same for the board's mediator.
Game_BoardHolderView* HolderOf(Game_BoardHolderMediator* mediator) { return CodegenNullCheck(CodegenNullCheck(mediator)->m_view); }
Game_BoardView* BoardOf(Game_BoardMediator* mediator) { return CodegenNullCheck(CodegenNullCheck(mediator)->m_view); }

// A game signal class as the parameterless signal it derives from.
Game_Signal* AsSignal(void* signal) { return reinterpret_cast<Game_Signal*>(CodegenNullCheck(signal)); }

// Signals over reference types are driven through the instantiation over Object, so the tile
// signal is only viewed as that type and not converted. The Boolean signal carries a value type
// and keeps its own instantiation, which is why the zoom signal is not passed through here.
TileSignal* Shared(Game_Signal1_1_Game_Tile* signal) { return reinterpret_cast<TileSignal*>(CodegenNullCheck(signal)); }
} // namespace

void Game_BoardHolderMediator_ctor(Game_BoardHolderMediator* receiver, const VmMethodRecord*)
{
    Game_TypedMediator_1_Object_ctor(reinterpret_cast<Game_TypedMediator_1_Object*>(receiver), nullptr);
}

// view.current = PlaceBoard(); newBoardSignal.AddListener(OnNewBoard); transitionDoneSignal.AddListener(OnTransitionDone);
// zoomSignal.AddListener(OnZoom);
void Game_BoardHolderMediator_OnRegister(Game_BoardHolderMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_BoardHolderMediator_OnRegister_Uses();
    // The first board is placed directly, without the swap and masks of OnNewBoard, as there is no
    // earlier board to replace. The puzzle model must therefore already hold its map when this
    // mediator is registered.
    Game_BoardHolderView_set_currentBoard(HolderOf(receiver), Game_BoardHolderMediator_PlaceBoard(receiver, nullptr), nullptr);
    CorvanObject* self = &receiver->object;
    Game_Signal_AddListener(AsSignal(receiver->newBoardSignal_k__BackingField),
                            Handler<System_Action>(uses.Action, self, uses.BoardHolderMediator_OnNewBoard), nullptr);
    Game_Signal_AddListener(AsSignal(receiver->transitionDoneSignal_k__BackingField),
                            Handler<System_Action>(uses.Action, self, uses.BoardHolderMediator_OnTransitionDone), nullptr);
    // The zoom signal carries a flag, so it needs a callback type with a Boolean argument where
    // the two signals above use a plain action.
    Game_Signal1_1_Boolean_AddListener(CodegenNullCheck(receiver->zoomSignal_k__BackingField),
                                       Handler<System_Action_1_Boolean>(uses.System_Action_1_Boolean, self, uses.BoardHolderMediator_OnZoom), nullptr);
}

// Mirrors OnRegister signal by signal. Delegates are equal when target and method agree, so each
// handler is described with the same receiver and method record as when it was added. A listener
// added there needs its counterpart here. The boards themselves are left alone.
void Game_BoardHolderMediator_OnRemove(Game_BoardHolderMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_BoardHolderMediator_OnRemove_Uses();
    CorvanObject* self = &CodegenNullCheck(receiver)->object;
    Game_Signal_RemoveListener(AsSignal(receiver->newBoardSignal_k__BackingField),
                               Handler<System_Action>(uses.Action, self, uses.BoardHolderMediator_OnNewBoard), nullptr);
    Game_Signal_RemoveListener(AsSignal(receiver->transitionDoneSignal_k__BackingField),
                               Handler<System_Action>(uses.Action, self, uses.BoardHolderMediator_OnTransitionDone), nullptr);
    Game_Signal1_1_Boolean_RemoveListener(CodegenNullCheck(receiver->zoomSignal_k__BackingField),
                                          Handler<System_Action_1_Boolean>(uses.System_Action_1_Boolean, self, uses.BoardHolderMediator_OnZoom), nullptr);
}

// BoardView PlaceBoard()
// {
//     var size = tileViewFactory.GetBoardWorldSize(puzzleModel.Map, 1f);
//     return fitToCamera.Place(view.transform, size.x, size.y).GetComponent<BoardView>();
// }
Game_BoardView* Game_BoardHolderMediator_PlaceBoard(Game_BoardHolderMediator* receiver, const VmMethodRecord*)
{
    // Measures the current map, lets the camera fit place a board of that size under the holder,
    // and returns the view component found on it. It stores nothing; the caller must hand the
    // result to the holder.
    const auto uses = Game_BoardHolderMediator_PlaceBoard_Uses();
    // The map is read at the moment of the call, so the model has to hold the new level's map
    // before the new-board signal is sent. Otherwise the new board gets the size of the old level.
    Game_HexMap* map = Game_PuzzleModel_get_Map(CodegenNullCheck(receiver->puzzleModel_k__BackingField), nullptr);
    const VelmoEngine_Vector2 size = Game_TileViewFactory_GetBoardWorldSize(map, 1.0f, nullptr);
    // The holder's own transform is the parent, so its zoom scales the boards below it as well.
    VelmoEngine_Transform* parent = VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(HolderOf(receiver)), nullptr);
    VelmoEngine_GameObject* board = Game_FitToCamera_Place(CodegenNullCheck(receiver->fitToCamera_k__BackingField), parent, size.x, size.y, nullptr);
    auto* type = reinterpret_cast<System_Type*>(GetReflectionTypeObject(uses.BoardViewType));
    // The component is looked up by its runtime type and comes back untyped; the cast does no
    // check, so the type asked for and the type cast to must stay the same.
    return reinterpret_cast<Game_BoardView*>(VelmoEngine_GameObject_GetComponent(board, type, nullptr));
}

// view.SwapBoards(); view.MaskPrevious(); view.current = PlaceBoard(); view.MaskCurrent();
void Game_BoardHolderMediator_OnNewBoard(Game_BoardHolderMediator* receiver, const VmMethodRecord*)
{
    // The order of these steps matters because the holder has just two places. Starting with A as
    // current, the swap makes A previous, and the new board B becomes current. If C arrives before
    // the transition is done, the swap destroys A, B becomes previous and C current.
    Game_BoardHolderView* holder = HolderOf(receiver);
    Game_BoardHolderView_SwapBoards(holder, nullptr);
    Game_BoardHolderView_MaskPrevious(holder, nullptr);
    Game_BoardHolderView_set_currentBoard(holder, Game_BoardHolderMediator_PlaceBoard(receiver, nullptr), nullptr);
    // Must follow the assignment. Right after the swap, current still names the old board, so
    // masking earlier would overwrite the setting MaskPrevious had just given it and leave the new
    // board unmasked.
    Game_BoardHolderView_MaskCurrent(holder, nullptr);
}

// Ends the state begun by OnNewBoard: the old board goes, and the new one no longer depends on the
// masks. If there was no previous board, the destroy step does nothing and only the unmasking
// remains.
void Game_BoardHolderMediator_OnTransitionDone(Game_BoardHolderMediator* receiver, const VmMethodRecord*)
{
    Game_BoardHolderView* holder = HolderOf(receiver);
    Game_BoardHolderView_DestroyPrevious(holder, nullptr);
    Game_BoardHolderView_UnmaskCurrent(holder, nullptr);
}

void Game_BoardHolderMediator_OnZoom(Game_BoardHolderMediator* receiver, bool zoomed, const VmMethodRecord*)
{
    if (zoomed)
        Game_BoardHolderView_ZoomIn(HolderOf(receiver), nullptr);
    else
        Game_BoardHolderView_ZoomOut(HolderOf(receiver), nullptr);
}

void Game_BoardMediator_ctor(Game_BoardMediator* receiver, const VmMethodRecord*)
{
    Game_TypedMediator_1_Object_ctor(reinterpret_cast<Game_TypedMediator_1_Object*>(receiver), nullptr);
}

// tileRotatedSignal.AddListener(OnTileRotated); overlaySignal.AddListener(OnOverlay); commitSignal.AddListener(OnCommit);
// animationRunner.Run(boardBuilder.BuildBoard(view, puzzleModel.Map));
void Game_BoardMediator_OnRegister(Game_BoardMediator* receiver, const VmMethodRecord*)
{
    // Listeners are attached first, then the views are built and their appear steps started.
    const auto uses = Game_BoardMediator_OnRegister_Uses();
    CorvanObject* self = &CodegenNullCheck(receiver)->object;
    Game_Signal1_1_Object_AddListener(Shared(receiver->tileRotatedSignal_k__BackingField),
                                      Handler<TileCallback>(uses.System_Action_1_Game_Tile, self, uses.BoardMediator_OnTileRotated), nullptr);
    Game_Signal_AddListener(AsSignal(receiver->overlaySignal_k__BackingField), Handler<System_Action>(uses.Action, self, uses.BoardMediator_OnOverlay),
                            nullptr);
    Game_Signal_AddListener(AsSignal(receiver->commitSignal_k__BackingField), Handler<System_Action>(uses.Action, self, uses.BoardMediator_OnCommit),
                            nullptr);
    Game_HexMap* map = Game_PuzzleModel_get_Map(CodegenNullCheck(receiver->puzzleModel_k__BackingField), nullptr);
    // Building also registers each tile's view with the board. OnTileRotated finds its target
    // through that registration, so a turn signalled before this line would get a sequence without
    // target.
    Game_StepSequence* steps = Game_BoardBuilder_BuildBoard(CodegenNullCheck(receiver->boardBuilder_k__BackingField), BoardOf(receiver), map, nullptr);
    Game_SequenceRunner_Run(CodegenNullCheck(receiver->animationRunner_k__BackingField), steps, nullptr);
}

// Detaches the three handlers with the same receiver and method records as OnRegister. It does not
// stop sequences already handed to the runner.
void Game_BoardMediator_OnRemove(Game_BoardMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_BoardMediator_OnRemove_Uses();
    CorvanObject* self = &CodegenNullCheck(receiver)->object;
    Game_Signal1_1_Object_RemoveListener(Shared(receiver->tileRotatedSignal_k__BackingField),
                                         Handler<TileCallback>(uses.System_Action_1_Game_Tile, self, uses.BoardMediator_OnTileRotated), nullptr);
    Game_Signal_RemoveListener(AsSignal(receiver->overlaySignal_k__BackingField),
                               Handler<System_Action>(uses.Action, self, uses.BoardMediator_OnOverlay), nullptr);
    Game_Signal_RemoveListener(AsSignal(receiver->commitSignal_k__BackingField),
                               Handler<System_Action>(uses.Action, self, uses.BoardMediator_OnCommit), nullptr);
}

// animationRunner.Run(boardBuilder.BuildRotation(view, tile, false));
void Game_BoardMediator_OnTileRotated(Game_BoardMediator* receiver, Game_Tile* tile, const VmMethodRecord*)
{
    // The builder copies the tile's rotation into the step, so the tile must already hold its new
    // rotation when the signal is sent. The false asks for a turn that is not immediate.
    Game_StepSequence* turn = Game_BoardBuilder_BuildRotation(CodegenNullCheck(receiver->boardBuilder_k__BackingField), BoardOf(receiver), tile, false, nullptr);
    // Each turn is run as a sequence of its own and is not added to the appear sequence or to an
    // earlier turn.
    Game_SequenceRunner_Run(CodegenNullCheck(receiver->animationRunner_k__BackingField), turn, nullptr);
}

// view.ShowOverlayOnAll(paletteProvider.GetThirdColor()); view.SetMaskInteractionOnAll(2); view.SetOverlayMaskInteractionOnAll(1);
void Game_BoardMediator_OnOverlay(Game_BoardMediator* receiver, const VmMethodRecord*)
{
    Game_BoardView* board = BoardOf(receiver);
    Game_BoardView_ShowOverlayOnAll(board, Game_PaletteProvider_GetThirdColor(CodegenNullCheck(receiver->paletteProvider_k__BackingField), nullptr), nullptr);
    // Tiles and overlays get opposite settings: the tiles stay visible outside the mask and the
    // overlays, in the palette's third colour, inside it. As the mask grows, the overlay takes the
    // place of the tiles. Giving both the same value would show them together or hide them
    // together.
    Game_BoardView_SetMaskInteractionOnAll(board, kVisibleOutsideMask, nullptr);
    Game_BoardView_SetOverlayMaskInteractionOnAll(board, kVisibleInsideMask, nullptr);
}

// Closes what OnOverlay began. The tiles' mask setting has to be cleared, or they would stay
// hidden wherever a mask covers them; the overlay is then committed on the same board.
void Game_BoardMediator_OnCommit(Game_BoardMediator* receiver, const VmMethodRecord*)
{
    Game_BoardView* board = BoardOf(receiver);
    Game_BoardView_ClearMaskInteractionOnAll(board, nullptr);
    Game_BoardView_CommitOverlayOnAll(board, nullptr);
}
