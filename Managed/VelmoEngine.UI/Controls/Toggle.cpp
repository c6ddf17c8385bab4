// Bodies of VelmoEngine.UI.Toggle: the flag, its check mark's fade and the group rules. Turning off the last toggle
// that is on in a group that forbids it puts it back on, and the event still reports the flag.
#include "Managed/VelmoEngine.UI/Controls/ControlSupport.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"

#include <cmath>

using namespace velmo_ui;
using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using Toggle = VelmoEngine_UI_Toggle;
using Group = VelmoEngine_UI_ToggleGroup;

namespace
{
// Length of an animated check mark fade; an instant one uses 0 instead.
constexpr float kCheckFadeSeconds = 0.1f;
}

void VelmoEngine_UI_ToggleValueEvent_ctor(VelmoEngine_UI_ToggleValueEvent* receiver, const VmMethodRecord*)
{
    corvan::vm::CallMethod<void>(VelmoEngine_UI_ToggleValueEvent_ctor_Uses().VelmoEngine_Events_VelmoEvent_1_Boolean_ctor, &receiver->object);
}

void VelmoEngine_UI_Toggle_ctor(Toggle* receiver, const VmMethodRecord*)
{
    // The fields are filled before the base constructor runs, as C# field initialisers are, so
    // code reached from Selectable's constructor already finds the event.
    receiver->m_CheckFade = VelmoEngine_UI_ToggleCheckFade_Fade;
    receiver->m_OnValueChanged = corvan::vm::NewObject<VelmoEngine_UI_ToggleValueEvent>(VelmoEngine_UI_Toggle_ctor_Uses().ToggleValueEvent);
    VelmoEngine_UI_ToggleValueEvent_ctor(receiver->m_OnValueChanged, nullptr);
    VelmoEngine_UI_Selectable_ctor(AsBase<VelmoEngine_UI_Selectable>(receiver), nullptr);
}

bool VelmoEngine_UI_Toggle_get_isOn(Toggle* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_IsOn; }
// Goes through SetOn with notify true, so an assignment obeys the group rules and raises the
// event.
void VelmoEngine_UI_Toggle_set_isOn(Toggle* receiver, bool value, const VmMethodRecord*) { VelmoEngine_UI_Toggle_SetOn(receiver, value, true, nullptr); }
Group* VelmoEngine_UI_Toggle_get_group(Toggle* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Group; }
// The check mark is set after the group rules have run, without a fade, so it shows the flag they
// left.
void VelmoEngine_UI_Toggle_set_group(Toggle* receiver, Group* value, const VmMethodRecord*)
{
    VelmoEngine_UI_Toggle_SetGroup(receiver, value, true, nullptr);
    VelmoEngine_UI_Toggle_FadeCheckGraphic(receiver, true, nullptr);
}
VelmoEngine_UI_ToggleCheckFade VelmoEngine_UI_Toggle_get_checkFade(Toggle* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_CheckFade; }
void VelmoEngine_UI_Toggle_set_checkFade(Toggle* receiver, VelmoEngine_UI_ToggleCheckFade value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_CheckFade = value; }
VelmoEngine_UI_Graphic* VelmoEngine_UI_Toggle_get_checkGraphic(Toggle* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_CheckGraphic; }
// Stores the graphic and nothing more; its alpha follows the flag from the next FadeCheckGraphic
// on.
void VelmoEngine_UI_Toggle_set_checkGraphic(Toggle* receiver, VelmoEngine_UI_Graphic* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_CheckGraphic = value; }
VelmoEngine_UI_ToggleValueEvent* VelmoEngine_UI_Toggle_get_onValueChanged(Toggle* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_OnValueChanged; }
void VelmoEngine_UI_Toggle_set_onValueChanged(Toggle* receiver, VelmoEngine_UI_ToggleValueEvent* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_OnValueChanged = value; }

// An unchanged value returns at once, so members that are already off stay silent when a group
// turns the rest off. Members that the group does turn off raise their own events before this
// toggle does, even when notify is false here.
void VelmoEngine_UI_Toggle_SetOn(Toggle* receiver, bool value, bool notify, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_IsOn == value)
        return;
    // Written before the group is asked, because AnyOn reads this flag: the group must see the new
    // value to tell whether any member would be left on.
    receiver->m_IsOn = value;
    if (IsAlive(receiver->m_Group) && IsActiveBehaviour(receiver))
    {
        // Say A is the only member on and all-off is not allowed. Setting A to false makes AnyOn
        // false, so the branch puts A back to true and the event below carries true. With another
        // live member on, AnyOn is true and A stays off.
        if (receiver->m_IsOn || (!VelmoEngine_UI_ToggleGroup_AnyOn(receiver->m_Group, nullptr) && !receiver->m_Group->m_AllowAllOff))
        {
            receiver->m_IsOn = true;
            VelmoEngine_UI_ToggleGroup_OnMemberTurnedOn(receiver->m_Group, receiver, nullptr);
        }
    }
    // Comes after the group rules, so the fade heads for the final flag and not for the value
    // asked for.
    VelmoEngine_UI_Toggle_FadeCheckGraphic(receiver, receiver->m_CheckFade == VelmoEngine_UI_ToggleCheckFade_None, nullptr);
    if (notify)
        corvan::vm::CallMethod<void>(VelmoEngine_UI_Toggle_SetOn_Uses().VelmoEngine_Events_VelmoEvent_1_Boolean_Invoke, &CodegenNullCheck(receiver->m_OnValueChanged)->object,
                                     receiver->m_IsOn);
}

// Shared by click and submit. A toggle that is inactive or cannot be interacted with ignores both,
// while code that sets isOn is not held back by this test.
void VelmoEngine_UI_Toggle_Flip(Toggle* receiver, const VmMethodRecord*)
{
    if (!IsActiveBehaviour(receiver) || !CanInteract(receiver))
        return;
    VelmoEngine_UI_Toggle_SetOn(receiver, !receiver->m_IsOn, true, nullptr);
}

void VelmoEngine_UI_Toggle_OnClick(Toggle* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    if (CodegenNullCheck(eventData)->pointerButton != VelmoEngine_EventSystems_PointerButton_Left)
        return;
    VelmoEngine_UI_Toggle_Flip(receiver, nullptr);
}

void VelmoEngine_UI_Toggle_OnSubmit(Toggle* receiver, VelmoEngine_EventSystems_EventDataBase*, const VmMethodRecord*) { VelmoEngine_UI_Toggle_Flip(receiver, nullptr); }

void VelmoEngine_UI_Toggle_FadeCheckGraphic(Toggle* receiver, bool instant, const VmMethodRecord*)
{
    if (!IsAlive(CodegenNullCheck(receiver)->m_CheckGraphic))
        return;
    // The fade aims at alpha 1 for on and 0 for off.
    FadeAlpha(receiver->m_CheckGraphic, receiver->m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : kCheckFadeSeconds, true);
}

void VelmoEngine_UI_Toggle_SetGroup(Toggle* receiver, Group* newGroup, bool store, const VmMethodRecord*)
{
    Group* old = CodegenNullCheck(receiver)->m_Group;
    // The toggle leaves the old list even when old and new are the same group; if active, it is
    // then added again at the end.
    if (IsAlive(old))
        VelmoEngine_UI_ToggleGroup_RemoveMember(old, receiver, nullptr);
    // With store false the field keeps its group. That lets OnDisable leave the list by passing
    // null while OnEnable can still rejoin from m_Group.
    if (store)
        receiver->m_Group = newGroup;
    // Must come before OnMemberTurnedOn, which raises for a toggle that is not in the list. An
    // inactive toggle is not listed here; OnEnable registers it later.
    if (IsAlive(newGroup) && IsActiveBehaviour(receiver))
        VelmoEngine_UI_ToggleGroup_AddMember(newGroup, receiver, nullptr);
    // Re-registering on enable (store false) counts as joining: a toggle enabled while on turns the others off, so a
    // group never holds two members that are on.
    if (IsAlive(newGroup) && (!SameObject(newGroup, old) || !store) && receiver->m_IsOn && IsActiveBehaviour(receiver))
        VelmoEngine_UI_ToggleGroup_OnMemberTurnedOn(newGroup, receiver, nullptr);
}

void VelmoEngine_UI_Toggle_OnEnable(Toggle* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Selectable_OnEnable(AsBase<VelmoEngine_UI_Selectable>(receiver), nullptr);
    VelmoEngine_UI_Toggle_SetGroup(receiver, receiver->m_Group, false, nullptr);
    VelmoEngine_UI_Toggle_FadeCheckGraphic(receiver, true, nullptr);
}

void VelmoEngine_UI_Toggle_OnDisable(Toggle* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Toggle_SetGroup(receiver, nullptr, false, nullptr);
    VelmoEngine_UI_Selectable_OnDisable(AsBase<VelmoEngine_UI_Selectable>(receiver), nullptr);
}

void VelmoEngine_UI_Toggle_Start(Toggle* receiver, const VmMethodRecord*) { VelmoEngine_UI_Toggle_FadeCheckGraphic(receiver, true, nullptr); }

// An animation may have written the flag: the check mark's alpha tells what was last shown, and the change is applied
// again through the group rules.
void VelmoEngine_UI_Toggle_OnDidApplyAnimationProperties(Toggle* receiver, const VmMethodRecord*)
{
    if (IsAlive(receiver->m_CheckGraphic))
    {
        VelmoEngine_CanvasRenderer* renderer = VelmoEngine_UI_Graphic_get_canvasRenderer(receiver->m_CheckGraphic, nullptr);
        // Any alpha not close to 0 counts as shown, so a check mark halfway through a fade does
        // too. A missing renderer counts as not shown.
        const bool shown = IsAlive(renderer) && !VelmoEngine_Mathf_NearlyEqual(VelmoEngine_CanvasRenderer_GetColor(renderer, nullptr).a, 0.0f, nullptr);
        if (receiver->m_IsOn != shown)
        {
            // The flag is first set back to what was shown, since SetOn returns early on an equal
            // value. For example, an animation writes true while the alpha is 0: the flag goes
            // back to false, then SetOn(true) runs the group rules, the fade and the event.
            receiver->m_IsOn = shown;
            VelmoEngine_UI_Toggle_SetOn(receiver, !shown, true, nullptr);
        }
    }
    VelmoEngine_UI_Selectable_OnDidApplyAnimationProperties(AsBase<VelmoEngine_UI_Selectable>(receiver), nullptr);
}
