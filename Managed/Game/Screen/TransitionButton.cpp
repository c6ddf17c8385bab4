// Bodies of Game.TransitionButtonMediator: a click writes the button's world point into the effect origin, then fires
// the signal that grows the circle transition from there.
#include "Managed/Game/Framework/ViewSupport.h"
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using Mediator = Game_TransitionButtonMediator;

void Game_TransitionButtonMediator_ctor(Mediator* receiver, const VmMethodRecord*)
{
    Game_ButtonMediator_1_Object_ctor(reinterpret_cast<Game_ButtonMediator_1_Object*>(receiver), nullptr);
}

// override void OnClicked()
// {
//     Vector3 p = Camera.main.ScreenToWorldPoint(view.transform.position);
//     effectOrigin.x = p.x; effectOrigin.y = p.y;
//     transitionSignal.Dispatch();
// }
// The button sits on a screen-space canvas, so its position is in screen pixels. No main camera raises the
// null-reference error before the origin or the signal is touched.
void Game_TransitionButtonMediator_OnClicked(Mediator* receiver, const VmMethodRecord*)
{
    auto* view = reinterpret_cast<VelmoEngine_Component*>(CodegenNullCheck(reinterpret_cast<Game_TypedMediator_1_Object*>(CodegenNullCheck(receiver))->m_view));
    VelmoEngine_Transform* transform = VelmoEngine_Component_get_transform(view, nullptr);
    const VelmoEngine_Vector3 point =
        VelmoEngine_Camera_ScreenToWorldPoint(CodegenNullCheck(VelmoEngine_Camera_get_main(nullptr)), VelmoEngine_Transform_get_position(transform, nullptr), nullptr);
    Game_EffectOrigin* origin = CodegenNullCheck(receiver->effectOrigin_k__BackingField);
    origin->x = point.x;
    origin->y = point.y;
    Game_Signal_Dispatch(reinterpret_cast<Game_Signal*>(CodegenNullCheck(receiver->transitionSignal_k__BackingField)), nullptr);
}
