// Bodies of VelmoEngine.UI.Button and its routine that restores the look after a submit. Listeners may switch the
// button off while it raises its click, so the pressed flash asks again before it starts.
#include "Managed/VelmoEngine.UI/Controls/ControlSupport.h"

#include "Libraries/libcorvan/include/codegen/Iterators.h"

using namespace velmo_ui;
using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using Button = VelmoEngine_UI_Button;
using Restore = VelmoEngine_UI_Button_RestoreAfterSubmit;

// Raises a button's click event for a left click or a submit, and after a submit shows the pressed
// look for the length of the colour fade. OnClick and OnSubmit both go through FireClick, which
// ignores a button that is inactive or cannot be interacted with. OnSubmit then starts a
// RestoreAfterSubmit routine, whose MoveNext counts unscaled time and finally applies the state
// the button has at that moment.
void VelmoEngine_UI_ButtonClickEvent_ctor(VelmoEngine_UI_ButtonClickEvent* receiver, const VmMethodRecord*)
{
    VelmoEngine_Events_VelmoEvent_ctor(AsBase<VelmoEngine_Events_VelmoEvent>(receiver), nullptr);
}

void VelmoEngine_UI_Button_ctor(Button* receiver, const VmMethodRecord*)
{
    receiver->m_OnClick = corvan::vm::NewObject<VelmoEngine_UI_ButtonClickEvent>(VelmoEngine_UI_Button_ctor_Uses().ButtonClickEvent);
    VelmoEngine_UI_ButtonClickEvent_ctor(receiver->m_OnClick, nullptr);
    VelmoEngine_UI_Selectable_ctor(AsBase<VelmoEngine_UI_Selectable>(receiver), nullptr);
}

VelmoEngine_UI_ButtonClickEvent* VelmoEngine_UI_Button_get_onClick(Button* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_OnClick; }
void VelmoEngine_UI_Button_set_onClick(Button* receiver, VelmoEngine_UI_ButtonClickEvent* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_OnClick = value; }

void VelmoEngine_UI_Button_FireClick(Button* receiver, const VmMethodRecord*)
{
    // These tests come before the null check on m_OnClick, so a missing event raises only for a
    // button that could be clicked.
    if (!IsActiveBehaviour(receiver) || !CanInteract(receiver))
        return;
    VelmoEngine_Events_VelmoEvent_Invoke(AsBase<VelmoEngine_Events_VelmoEvent>(CodegenNullCheck(receiver->m_OnClick)), nullptr);
}

void VelmoEngine_UI_Button_OnClick(Button* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    if (CodegenNullCheck(eventData)->pointerButton != VelmoEngine_EventSystems_PointerButton_Left)
        return;
    VelmoEngine_UI_Button_FireClick(receiver, nullptr);
}

void VelmoEngine_UI_Button_OnSubmit(Button* receiver, VelmoEngine_EventSystems_EventDataBase*, const VmMethodRecord*)
{
    VelmoEngine_UI_Button_FireClick(receiver, nullptr);
    if (!IsActiveBehaviour(receiver) || !CanInteract(receiver))
        return;
    VelmoEngine_UI_Selectable_ApplyStateVisuals_Virtual(receiver, VelmoEngine_UI_SelectableState_Pressed, false);
    // A submit gets a routine of its own with its own elapsed time, so two quick submits count
    // down separately.
    auto* routine = corvan::vm::NewObject<Restore>(VelmoEngine_UI_Button_OnSubmit_Uses().RestoreAfterSubmit);
    routine->button = receiver;
    VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(AsBase<VelmoEngine_ZiviDozavadod>(receiver), &routine->object, nullptr);
}

// float wait = colors.fadeDuration; for (float elapsed = 0; elapsed < wait; elapsed += Time.unscaledDeltaTime) yield return null;
// ApplyStateVisuals(currentState, false);
bool VelmoEngine_UI_Button_RestoreAfterSubmit_MoveNext(Restore* receiver, const VmMethodRecord*)
{
    Button* button = CodegenNullCheck(receiver->button);
    if (receiver->state == 0)
    {
        // State 0 is a fresh routine, 1 is waiting and 2 is finished. With a fade of 0.1 and steps
        // of 0.04, elapsed goes 0.04, 0.08, 0.12 over three calls that return true, and the fourth
        // restores the look. A fade of zero restores it on the first call.
        receiver->wait = AsBase<VelmoEngine_UI_Selectable>(button)->m_Colors.m_FadeDuration;
        receiver->elapsed = 0.0f;
        receiver->state = 1;
    }
    if (receiver->state != 1)
        return false;
    if (receiver->elapsed < receiver->wait)
    {
        receiver->elapsed += VelmoEngine_Time_get_unscaledDeltaTime(nullptr);
        return true;
    }
    receiver->state = 2;
    // The current state is read now, not when the submit happened, so a selection or hover change
    // during the wait is kept.
    VelmoEngine_UI_Selectable_ApplyStateVisuals_Virtual(button, AsBase<VelmoEngine_UI_Selectable>(button)->m_CurrentState, false);
    return false;
}

CorvanObject* VelmoEngine_UI_Button_RestoreAfterSubmit_get_Current(Restore*, const VmMethodRecord*) { return nullptr; }
void VelmoEngine_UI_Button_RestoreAfterSubmit_Reset(Restore*, const VmMethodRecord*) { corvan::vm::RaiseIteratorResetNotSupported(); }
