// Bodies of Game.HoldButtonView: a press on an interactable button grows it and starts timing; held for holdTime it
// raises longPressed once, released before that it raises clicked.
#include "Managed/Game/Framework/ViewSupport.h"

#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;

namespace
{
// Turns press and release events on a button into either a click or a long press, with a scale
// tween as feedback. OnPress records the time and sets a pressed flag, Update watches the elapsed
// time, and OnRelease decides whether a click is due. The flag links them: whichever of Update and
// OnRelease raises its callback clears it, so one press does not give both. Start must have
// fetched the button first, since presses are ignored without a live, interactable one.
bool Interactable(Game_HoldButtonView* view)
{
    VelmoEngine_UI_Selectable* button = view->m_button;
    return game::framework::IsAlive(button) && VelmoEngine_UI_Selectable_IsInteractable_Virtual(button);
}

void Raise(System_Action* callback)
{
    if (callback != nullptr)
        System_Action_Invoke(callback, nullptr);
}
} // namespace

void Game_HoldButtonView_Start(Game_HoldButtonView* receiver, const VmMethodRecord*)
{
    const auto uses = Game_HoldButtonView_Start_Uses();
    Game_View_Start(AsBase<Game_View>(CodegenNullCheck(receiver)), nullptr);
    // The button is looked up once, on this object; if none is found, Interactable stays false and
    // neither callback is raised.
    receiver->m_button = reinterpret_cast<VelmoEngine_UI_Selectable*>(VelmoEngine_Component_GetComponentOfType(
        AsBase<VelmoEngine_Component>(receiver), game::framework::TypeObjectOf(uses.SelectableType), nullptr));
}

void Game_HoldButtonView_Update(Game_HoldButtonView* receiver, const VmMethodRecord*)
{
    // Real time is used, so a paused or slowed game clock does not stretch the hold. With holdTime
    // 0.5 and a press at 10.0, the first update at or after 10.5 fires. While the button is not
    // interactable the press stays pending.
    if (!receiver->pressed || VelmoEngine_Time_get_realtimeSinceStartup(nullptr) - receiver->pressTime < receiver->holdTime || !Interactable(receiver))
        return;
    Raise(receiver->longPressed);
    // Clearing the flag stops the next update from raising longPressed again and the later release
    // from counting as a click.
    receiver->pressed = false;
}

void Game_HoldButtonView_OnPress(Game_HoldButtonView* receiver, const VmMethodRecord*)
{
    if (!Interactable(CodegenNullCheck(receiver)))
        return;
    Game_HoldButtonView_ScaleTo(receiver, 1.5f, 0.05f, nullptr);
    receiver->pressTime = VelmoEngine_Time_get_realtimeSinceStartup(nullptr);
    receiver->pressed = true;
}

void Game_HoldButtonView_OnRelease(Game_HoldButtonView* receiver, const VmMethodRecord*)
{
    // The scale goes back even when no press was recorded or the button has since been disabled,
    // so it cannot stay enlarged after a release.
    Game_HoldButtonView_ScaleTo(CodegenNullCheck(receiver), 1.0f, 0.1f, nullptr);
    if (receiver->pressed && Interactable(receiver))
        Raise(receiver->clicked);
    // Cleared even if no click was raised, or Update would go on timing a press that has ended.
    receiver->pressed = false;
}

// Feedback only: it neither checks the button nor touches the press timing.
void Game_HoldButtonView_OnPointerEnlarge(Game_HoldButtonView* receiver, const VmMethodRecord*) { Game_HoldButtonView_ScaleTo(receiver, 1.5f, 0.05f, nullptr); }

void Game_HoldButtonView_OnPointerRestore(Game_HoldButtonView* receiver, const VmMethodRecord*) { Game_HoldButtonView_ScaleTo(receiver, 1.0f, 0.1f, nullptr); }

void Game_HoldButtonView_ScaleTo(Game_HoldButtonView* receiver, float scale, float duration, const VmMethodRecord*)
{
    Game_Tweens_Scale_0(VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(CodegenNullCheck(receiver)), nullptr), scale, duration, nullptr);
}

VelmoEngine_UI_Selectable* Game_HoldButtonView_get_button(Game_HoldButtonView* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_button; }

float Game_HoldButtonView_get_StreakTimeout(Game_HoldButtonView* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->streakTimeout; }
