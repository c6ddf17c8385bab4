// Bodies of the probe input field: the field is added by code, as the scene format places only the game's scripts;
// its label is the first text among the object's children. The keyboard's lines start "UI probe keyboard", apart from
// the field's own lines.
#include "Managed/Game/Framework/ViewSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cstdio>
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

// A line whenever the keyboard's area or selection differs from the last printed, from the first frame the keyboard
// covers an area (the shell makes its keyboard at launch, so existing says nothing): the area in view points, the
// selection as start and length.
void Game_UiProbeField_Update(Game_UiProbeField* receiver, const VmMethodRecord*)
{
    Game_UiProbeField* self = corvan::vm::CodegenNullCheck(receiver);
    if (!VelmoEngine_TouchScreenKeyboard_get_canGetSelection(nullptr))
        return;
    VelmoEngine_Rect area = {};
    VelmoEngine_TouchScreenKeyboard_GetAreaInternal(&area.m_XMin, &area.m_YMin, &area.m_Width, &area.m_Height, nullptr);
    int32_t start = 0;
    int32_t length = 0;
    VelmoEngine_TouchScreenKeyboard_GetSelectionInternal(&start, &length, nullptr);
    if (!self->m_KeyboardSeen && area.m_Width * area.m_Height == 0)
        return;
    const VelmoEngine_Rect& last = self->m_Area;
    if (self->m_KeyboardSeen && area.m_XMin == last.m_XMin && area.m_YMin == last.m_YMin && area.m_Width == last.m_Width &&
        area.m_Height == last.m_Height && start == self->m_SelectionStart && length == self->m_SelectionLength)
        return;
    self->m_KeyboardSeen = true;
    self->m_Area = area;
    self->m_SelectionStart = start;
    self->m_SelectionLength = length;
    char line[160];
    std::snprintf(line, sizeof line, "UI probe keyboard area %g %g %g %g, selection %d %d", static_cast<double>(area.m_XMin), static_cast<double>(area.m_YMin),
                  static_cast<double>(area.m_Width), static_cast<double>(area.m_Height), static_cast<int>(start), static_cast<int>(length));
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line), nullptr);
}
