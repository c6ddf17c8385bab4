// Bodies of Game.BoardHolderView: at most two boards under the holder, the current and the previous one, swapped
// through sprite masks, and the holder's zoom.
#include "Managed/Game/Board/BoardSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

using namespace corvan::vm;
using game::board::Alive;

namespace
{
constexpr int32_t kOutBack = 27;
// Indices into the shared duration table, not durations: 2 reads 0.25 and 3 reads 0.2, so zooming
// out is slightly quicker than zooming in.
constexpr int32_t kZoomInTiming = 2;
constexpr int32_t kZoomOutTiming = 3;
// BoardMediators.cpp declares the same two values for the same board calls; a change must be made
// in both places.
constexpr int32_t kVisibleInsideMask = 1;
constexpr int32_t kVisibleOutsideMask = 2;

// The duration is looked up on each call. The transform comes from Awake, so no zoom may be asked
// for before that has run.
void ZoomTo(Game_BoardHolderView* holder, float scale, int32_t timing)
{
    Game_Tween* zoom = Game_Tweens_Scale_0(CodegenNullCheck(holder)->holderTransform, scale, Game_AnimationTimings_Get(timing, nullptr), nullptr);
    Game_Tween_SetEase_0(zoom, kOutBack, nullptr);
}
} // namespace

void Game_BoardHolderView_ctor(Game_BoardHolderView* receiver, const VmMethodRecord*)
{
    Game_View_ctor(AsBase<Game_View>(receiver), nullptr);
}

// void Awake() { base.Awake(); holderTransform = GetComponent<Transform>(); }
void Game_BoardHolderView_Awake(Game_BoardHolderView* receiver, const VmMethodRecord*)
{
    Game_View_Awake(AsBase<Game_View>(receiver), nullptr);
    receiver->holderTransform = VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(receiver), nullptr);
}

// Replaces the reference only and destroys nothing. SwapBoards must have moved the old board to
// previous first, or the holder loses track of it.
void Game_BoardHolderView_set_currentBoard(Game_BoardHolderView* receiver, Game_BoardView* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->current = value;
}

// void SwapBoards() { if (previous != null) DestroyPrevious(); previous = current; }
void Game_BoardHolderView_SwapBoards(Game_BoardHolderView* receiver, const VmMethodRecord*)
{
    // An older board can still be here when a new one arrives before the last transition ended. It
    // is destroyed now because the next line overwrites the holder's reference to it.
    if (Alive(CodegenNullCheck(receiver)->previous))
        Game_BoardHolderView_DestroyPrevious(receiver, nullptr);
    // Until a new board is set, current and previous are the same board. With A previous and B
    // current, A is destroyed and both fields then name B.
    receiver->previous = receiver->current;
}

// A destroyed previous board has no game object to destroy: a second call destroys nothing.
void Game_BoardHolderView_DestroyPrevious(Game_BoardHolderView* receiver, const VmMethodRecord*)
{
    Game_BoardView* previous = CodegenNullCheck(receiver)->previous;
    if (!Alive(previous))
        return;
    // The whole game object goes, not just the view component. The field keeps its old reference,
    // which is why the test above asks for a live object.
    VelmoEngine_Object_DestroyWithoutDelay(
        AsBase<VelmoEngine_Object>(VelmoEngine_Component_get_gameObject(AsBase<VelmoEngine_Component>(previous), nullptr)), nullptr);
}

// Counterpart of MaskCurrent: the old board shows outside the sprite masks and the new one inside,
// so the two do not cover each other during the swap.
void Game_BoardHolderView_MaskPrevious(Game_BoardHolderView* receiver, const VmMethodRecord*)
{
    Game_BoardView_SetMaskInteractionOnAll(CodegenNullCheck(receiver)->previous, kVisibleOutsideMask, nullptr);
}

void Game_BoardHolderView_MaskCurrent(Game_BoardHolderView* receiver, const VmMethodRecord*)
{
    Game_BoardView_SetMaskInteractionOnAll(CodegenNullCheck(receiver)->current, kVisibleInsideMask, nullptr);
}

void Game_BoardHolderView_UnmaskCurrent(Game_BoardHolderView* receiver, const VmMethodRecord*)
{
    Game_BoardView_ClearMaskInteractionOnAll(CodegenNullCheck(receiver)->current, nullptr);
}

void Game_BoardHolderView_ZoomIn(Game_BoardHolderView* receiver, const VmMethodRecord*)
{
    ZoomTo(receiver, CodegenNullCheck(receiver)->zoomScale, kZoomInTiming);
}

// The target is a fixed 1, whatever zoomScale holds, so zooming out ends at the unscaled size.
void Game_BoardHolderView_ZoomOut(Game_BoardHolderView* receiver, const VmMethodRecord*)
{
    ZoomTo(receiver, 1.0f, kZoomOutTiming);
}
