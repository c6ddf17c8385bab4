// Bodies of the probe dropdown and the stored-text probe. The dropdown comes from the UI package's control factory,
// as the scene format places the game's scripts and the package's components but not a control's whole tree; a
// canvas group at alpha 0 keeps it (and the list it opens) out of the pictures the scene's other tests sample, while
// it still takes taps.
#include "Managed/Game/Framework/ViewSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>

namespace
{
void PrintLine(const std::string& line) { System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line.c_str()), nullptr); }
} // namespace

void Game_UiProbeDropdown_Awake(Game_UiProbeDropdown* receiver, const VmMethodRecord*)
{
    const auto uses = Game_UiProbeDropdown_Awake_Uses();
    auto* self = corvan::vm::AsBase<VelmoEngine_Component>(corvan::vm::CodegenNullCheck(receiver));
    VelmoEngine_GameObject* owner = VelmoEngine_Component_get_gameObject(self, nullptr);
    auto* group = reinterpret_cast<VelmoEngine_CanvasGroup*>(VelmoEngine_GameObject_AddComponent(owner, game::framework::TypeObjectOf(uses.CanvasGroupType), nullptr));
    VelmoEngine_CanvasGroup_set_alpha(corvan::vm::CodegenNullCheck(group), 0.0f, nullptr);
    VelmoEngine_GameObject* made = VelmoEngine_UI_DefaultControlFactory_CreateDropdown(VelmoEngine_UI_DefaultControlFactoryResources{}, nullptr);
    auto* rect = reinterpret_cast<VelmoEngine_RectTransform*>(
        VelmoEngine_GameObject_GetComponent(corvan::vm::CodegenNullCheck(made), game::framework::TypeObjectOf(uses.RectTransformType), nullptr));
    VelmoEngine_Transform_SetParent_Stays(reinterpret_cast<VelmoEngine_Transform*>(rect), VelmoEngine_Component_get_transform(self, nullptr), false, nullptr);
    VelmoEngine_GameObject_set_layer(made, VelmoEngine_GameObject_get_layer(owner, nullptr), nullptr);
    // The dropdown fills its host's rectangle.
    VelmoEngine_RectTransform_set_anchorMin(rect, VelmoEngine_Vector2{0.0f, 0.0f}, nullptr);
    VelmoEngine_RectTransform_set_anchorMax(rect, VelmoEngine_Vector2{1.0f, 1.0f}, nullptr);
    VelmoEngine_RectTransform_set_anchoredPosition(rect, VelmoEngine_Vector2{0.0f, 0.0f}, nullptr);
    VelmoEngine_RectTransform_set_sizeDelta(rect, VelmoEngine_Vector2{0.0f, 0.0f}, nullptr);
    auto* dropdown = reinterpret_cast<VelmoEngine_UI_Dropdown*>(VelmoEngine_GameObject_GetComponent(made, game::framework::TypeObjectOf(uses.DropdownType), nullptr));
    receiver->dropdown = corvan::vm::CodegenNullCheck(dropdown);
    CorvanObject* callback = corvan::vm::AllocateManagedObject(uses.VelmoEngine_EventCallback_1_Int32);
    corvan::vm::CallMethod<void>(uses.VelmoEngine_EventCallback_1_Int32_ctor, callback, &receiver->object, reinterpret_cast<intptr_t>(uses.UiProbeDropdown_Picked));
    corvan::vm::CallMethod<void>(uses.VelmoEngine_Events_VelmoEvent_1_Int32_Subscribe, reinterpret_cast<CorvanObject*>(VelmoEngine_UI_Dropdown_get_onValueChanged(dropdown, nullptr)),
                                 callback);
}

void Game_UiProbeDropdown_Picked(Game_UiProbeDropdown* receiver, int32_t value, const VmMethodRecord*)
{
    VelmoEngine_UI_Text* caption = VelmoEngine_UI_Dropdown_get_captionText(corvan::vm::CodegenNullCheck(receiver->dropdown), nullptr);
    const std::string text = caption != nullptr ? corvan::vm::StringToUtf8(VelmoEngine_UI_Text_get_text_Virtual(caption)) : std::string();
    PrintLine("UI probe dropdown " + std::to_string(value) + " " + text);
}

void Game_UiStoredTextProbe_Heard(Game_UiStoredTextProbe*, ManagedStringHeader* value, const VmMethodRecord*)
{
    PrintLine("UI stored text heard " + corvan::vm::StringToUtf8(value));
}
