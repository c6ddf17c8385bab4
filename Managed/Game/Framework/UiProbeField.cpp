// Bodies of the probe input field: the field is added by code, as the scene format places only the game's scripts;
// its label is the first text among the object's children.
#include "Managed/Game/Framework/ViewSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>

namespace
{
void Print(const char* what, ManagedStringHeader* value)
{
    const std::string line = std::string("UI probe field ") + what + " " + corvan::vm::StringToUtf8(value);
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line.c_str()), nullptr);
}
} // namespace

void Game_UiProbeField_Awake(Game_UiProbeField* receiver, const VmMethodRecord*)
{
    const auto uses = Game_UiProbeField_Awake_Uses();
    auto* self = corvan::vm::AsBase<VelmoEngine_Component>(corvan::vm::CodegenNullCheck(receiver));
    VelmoEngine_GameObject* owner = VelmoEngine_Component_get_gameObject(self, nullptr);
    auto* field = reinterpret_cast<VelmoEngine_UI_InputField*>(VelmoEngine_GameObject_AddComponent(owner, game::framework::TypeObjectOf(uses.InputFieldType), nullptr));
    auto* label = reinterpret_cast<VelmoEngine_UI_Text*>(VelmoEngine_Component_GetComponentInChildren(self, game::framework::TypeObjectOf(uses.TextType), nullptr));
    VelmoEngine_UI_InputField_set_textComponent(corvan::vm::CodegenNullCheck(field), label, nullptr);
    const VmMethodRecord* targets[] = {uses.UiProbeField_Changed, uses.UiProbeField_Ended};
    CorvanObject* events[] = {reinterpret_cast<CorvanObject*>(VelmoEngine_UI_InputField_get_onValueChanged(field, nullptr)),
                              reinterpret_cast<CorvanObject*>(VelmoEngine_UI_InputField_get_onEndEdit(field, nullptr))};
    for (int i = 0; i < 2; ++i)
    {
        CorvanObject* callback = corvan::vm::AllocateManagedObject(uses.VelmoEngine_EventCallback_1_String);
        corvan::vm::CallMethod<void>(uses.VelmoEngine_EventCallback_1_String_ctor, callback, &receiver->object, reinterpret_cast<intptr_t>(targets[i]));
        corvan::vm::CallMethod<void>(uses.VelmoEngine_Events_VelmoEvent_1_String_Subscribe, events[i], callback);
    }
}

void Game_UiProbeField_Changed(Game_UiProbeField*, ManagedStringHeader* value, const VmMethodRecord*) { Print("changed", value); }
void Game_UiProbeField_Ended(Game_UiProbeField*, ManagedStringHeader* value, const VmMethodRecord*) { Print("ended", value); }
