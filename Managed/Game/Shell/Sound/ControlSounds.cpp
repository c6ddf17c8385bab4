// Bodies of Game.ButtonClickSound and Game.PointerSound: a clip played once through a source, at volume scale 1, when
// the control of their own game object is clicked or pressed.
#include "Managed/Game/Framework/ViewSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

using namespace corvan::vm;
using game::framework::IsAlive;
using game::framework::TypeObjectOf;

void Game_ButtonClickSound_Awake(Game_ButtonClickSound* receiver, const VmMethodRecord*)
{
    const auto uses = Game_ButtonClickSound_Awake_Uses();
    receiver->m_Button = reinterpret_cast<VelmoEngine_UI_Button*>(
        VelmoEngine_Component_GetComponentOfType(AsBase<VelmoEngine_Component>(CodegenNullCheck(receiver)), TypeObjectOf(uses.ButtonType), nullptr));
}

// button.onClick.AddListener(Play); without a button this raises the null-reference error.
void Game_ButtonClickSound_OnEnable(Game_ButtonClickSound* receiver, const VmMethodRecord*)
{
    const auto uses = Game_ButtonClickSound_OnEnable_Uses();
    VelmoEngine_UI_Button* button = CodegenNullCheck(receiver)->m_Button;
    if (!IsAlive(button))
        RaiseNullReferenceException();
    // One delegate for the component's life, so the listener taken off is the one put on.
    if (receiver->m_Play == nullptr)
    {
        receiver->m_Play = NewObject<VelmoEngine_EventCallback>(uses.EventCallback);
        VelmoEngine_EventCallback_ctor(receiver->m_Play, &receiver->object, reinterpret_cast<intptr_t>(uses.ButtonClickSound_Play), nullptr);
    }
    VelmoEngine_Events_VelmoEvent_Subscribe(AsBase<VelmoEngine_Events_VelmoEvent>(VelmoEngine_UI_Button_get_onClick(button, nullptr)), receiver->m_Play, nullptr);
}

// if (button != null) button.onClick.RemoveListener(Play);
void Game_ButtonClickSound_OnDisable(Game_ButtonClickSound* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Button* button = CodegenNullCheck(receiver)->m_Button;
    if (IsAlive(button) && receiver->m_Play != nullptr)
        VelmoEngine_Events_VelmoEvent_Unsubscribe(AsBase<VelmoEngine_Events_VelmoEvent>(VelmoEngine_UI_Button_get_onClick(button, nullptr)), receiver->m_Play,
                                                  nullptr);
}

// source.PlayOneShot(clip, 1f);
void Game_ButtonClickSound_Play(Game_ButtonClickSound* receiver, const VmMethodRecord*)
{
    VelmoEngine_AudioSource_PlayOneShot_Scaled(CodegenNullCheck(CodegenNullCheck(receiver)->source), receiver->clip, 1.0f, nullptr);
}

void Game_PointerSound_Awake(Game_PointerSound* receiver, const VmMethodRecord*)
{
    const auto uses = Game_PointerSound_Awake_Uses();
    receiver->m_Selectable = reinterpret_cast<VelmoEngine_UI_Selectable*>(
        VelmoEngine_Component_GetComponentOfType(AsBase<VelmoEngine_Component>(CodegenNullCheck(receiver)), TypeObjectOf(uses.SelectableType), nullptr));
}

// if (selectable.CanInteract()) source.PlayOneShot(clip, 1f);
void Game_PointerSound_OnPointerDown(Game_PointerSound* receiver, VelmoEngine_EventSystems_PointerEventData*, const VmMethodRecord*)
{
    VelmoEngine_UI_Selectable* selectable = CodegenNullCheck(CodegenNullCheck(receiver)->m_Selectable);
    if (VelmoEngine_UI_Selectable_CanInteract_Virtual(selectable))
        VelmoEngine_AudioSource_PlayOneShot_Scaled(CodegenNullCheck(receiver->source), receiver->clip, 1.0f, nullptr);
}
