// Bodies of Game.TileMediator and Game.TileClickedSignal: a click on the view becomes the tile-clicked signal with
// the tile's id (its world point kept in the shared effect origin), the lock signal locks the view, and an animated
// turn plays the click sound (and is counted).
#include "Managed/Game/Board/BoardSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"

using namespace corvan::vm;

namespace
{
using game::board::Combined;
using game::board::Without;

// Ties one tile view to the game's signals. OnRegister hooks three handlers on, to the view's
// clicked and rotated delegates and to the lock signal, and OnRemove takes the same three off.
// Between the two, control comes in through those handlers: a click fills the shared effect origin
// and then dispatches the tile's id, an animated turn is counted and heard, and the lock signal
// locks the view. OnRemove asks Handler for its delegates again instead of keeping the registered
// ones, so removal depends on delegates matching by target and method.
System_Action* Handler(Game_TileMediator* mediator, VmClassRecord* actionClass, const VmMethodRecord* handler)
{
    return game::board::Handler<System_Action>(actionClass, &mediator->object, handler);
}
} // namespace

void Game_TileClickedSignal_ctor(Game_TileClickedSignal* receiver, const VmMethodRecord*)
{
    Game_Signal1_1_Int32_ctor(reinterpret_cast<Game_Signal1_1_Int32*>(receiver), nullptr);
}

void Game_TileMediator_ctor(Game_TileMediator* receiver, const VmMethodRecord*)
{
    Game_TypedMediator_1_Object_ctor(reinterpret_cast<Game_TypedMediator_1_Object*>(receiver), nullptr);
}

// view.clicked += OnViewClicked; view.rotated += OnViewRotated; lockTilesSignal.AddListener(OnLockTiles);
void Game_TileMediator_OnRegister(Game_TileMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_TileMediator_OnRegister_Uses();
    Game_TileView* view = CodegenNullCheck(CodegenNullCheck(receiver)->m_view);
    // The combined delegate is a new value and has to be stored back; handlers that others hooked
    // on stay in it. Registering twice would run the handler twice per click.
    view->clicked = Combined(view->clicked, Handler(receiver, uses.Action, uses.TileMediator_OnViewClicked));
    view->rotated = Combined(view->rotated, Handler(receiver, uses.Action, uses.TileMediator_OnViewRotated));
    Game_Signal_AddListener(AsBase<Game_Signal>(CodegenNullCheck(receiver->lockTilesSignal_k__BackingField)), Handler(receiver, uses.Action, uses.TileMediator_OnLockTiles), nullptr);
}

// view.clicked -= OnViewClicked; lockTilesSignal.RemoveListener(OnLockTiles); view.rotated -= OnViewRotated;
void Game_TileMediator_OnRemove(Game_TileMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_TileMediator_OnRemove_Uses();
    Game_TileView* view = CodegenNullCheck(CodegenNullCheck(receiver)->m_view);
    // Taking off the last handler leaves null, which the view checks for before it invokes.
    view->clicked = Without(view->clicked, Handler(receiver, uses.Action, uses.TileMediator_OnViewClicked));
    Game_Signal_RemoveListener(AsBase<Game_Signal>(CodegenNullCheck(receiver->lockTilesSignal_k__BackingField)), Handler(receiver, uses.Action, uses.TileMediator_OnLockTiles), nullptr);
    view->rotated = Without(view->rotated, Handler(receiver, uses.Action, uses.TileMediator_OnViewRotated));
}

// Vector3 p = view.transform.position + view.GetRotorLocalPosition(); effectOrigin.x = p.x; effectOrigin.y = p.y;
// tileClickedSignal.Dispatch(view.id);
void Game_TileMediator_OnViewClicked(Game_TileMediator* receiver, const VmMethodRecord*)
{
    Game_TileView* view = CodegenNullCheck(CodegenNullCheck(receiver)->m_view);
    const VelmoEngine_Vector3 at = VelmoEngine_Transform_get_position(VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(view), nullptr), nullptr);
    const VelmoEngine_Vector3 rotor = Game_TileView_GetRotorLocalPosition(view, nullptr);
    Game_EffectOrigin* origin = CodegenNullCheck(receiver->effectOrigin_k__BackingField);
    // With the view at (3, 2) and the rotor offset by (0.5, 0), the origin becomes (3.5, 2). It is
    // filled before the dispatch so that a listener reading it finds this click's point.
    origin->x = at.x + rotor.x;
    origin->y = at.y + rotor.y;
    Game_Signal1_1_Int32_Dispatch(reinterpret_cast<Game_Signal1_1_Int32*>(CodegenNullCheck(receiver->tileClickedSignal_k__BackingField)),
                                  view->m_id, nullptr);
}

// clickSounds.PlayRandom();
void Game_TileMediator_OnViewRotated(Game_TileMediator* receiver, const VmMethodRecord*)
{
    // The count wraps from 2147483647 to -2147483648 instead of overflowing. Immediate rotations
    // never get here, because the view invokes rotated only for animated ones.
    CodegenNullCheck(receiver)->rotations_k__BackingField = WrappingAdd(receiver->rotations_k__BackingField, 1);
    Game_RandomSoundPlayer_PlayRandom(CodegenNullCheck(receiver->clickSounds_k__BackingField), nullptr);
}

void Game_TileMediator_OnLockTiles(Game_TileMediator* receiver, const VmMethodRecord*)
{
    // The click handler stays registered; the view itself drops clicks once it is locked.
    Game_TileView_Lock(CodegenNullCheck(CodegenNullCheck(receiver)->m_view), nullptr);
}
