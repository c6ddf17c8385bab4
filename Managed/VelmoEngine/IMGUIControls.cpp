// Method bodies of VelmoEngine.GUI's native controls: each checks that a GUI pass runs, wraps a text in the shared
// temporary content and hands the style's native record to its internal call.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

namespace
{
VelmoEngine_GUI_StaticFields* GUIStatics(VmClassRecord* guiClass)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_GUI_StaticFields>(guiClass);
}

intptr_t NativeStyle(VelmoEngine_GUIStyle* style) { return corvan::vm::CodegenNullCheck(style)->m_Ptr; }
} // namespace

// Each kind's hint is the hash of its name, so ids of different kinds do not collide.
void VelmoEngine_GUI_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUI_cctor_Uses();
    auto* statics = static_cast<VelmoEngine_GUI_StaticFields*>(uses.GUI->static_data);
    statics->boxHint = System_String_GetHashCode(reinterpret_cast<System_String*>(uses.Str_Box), nullptr);
    statics->toggleHint = System_String_GetHashCode(reinterpret_cast<System_String*>(uses.Str_Toggle), nullptr);
}

void VelmoEngine_GUI_set_contentColor(VelmoEngine_Color value, const VmMethodRecord*)
{
    VelmoEngine_GUI_INTERNAL_set_contentColor(&value, nullptr);
}

void VelmoEngine_GUI_LabelControl(VelmoEngine_Rect position, VelmoEngine_GUIContent* content, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    VelmoEngine_GUI_INTERNAL_CALL_DoLabel(&position, content, NativeStyle(style), nullptr);
}

// int id = GUIUtility.GetControlID(boxHint, FocusType.Passive); if (Event.current.type == EventType.Repaint) style.DrawControl(...);
void VelmoEngine_GUI_BoxControl(VelmoEngine_Rect position, VelmoEngine_GUIContent* content, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    const int32_t id = VelmoEngine_GUIUtility_GetControlID(GUIStatics(VelmoEngine_GUI_BoxControl_Uses().GUI)->boxHint,
                                                           VelmoEngine_FocusType_Passive, nullptr);
    VelmoEngine_Event* current = VelmoEngine_Event_get_current(nullptr);
    if (VelmoEngine_Event_get_type(corvan::vm::CodegenNullCheck(current), nullptr) == VelmoEngine_EventType_Repaint)
        VelmoEngine_GUIStyle_DrawControl(style, position, content, id, false, nullptr);
}

bool VelmoEngine_GUI_ButtonControl(VelmoEngine_Rect position, VelmoEngine_GUIContent* content, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    return VelmoEngine_GUI_INTERNAL_CALL_DoButton(&position, content, NativeStyle(style), nullptr);
}

bool VelmoEngine_GUI_ToggleControl(VelmoEngine_Rect position, bool value, VelmoEngine_GUIContent* content, VelmoEngine_GUIStyle* style,
                                   const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    const int32_t id = VelmoEngine_GUIUtility_GetControlID_Rect(GUIStatics(VelmoEngine_GUI_ToggleControl_Uses().GUI)->toggleHint,
                                                                VelmoEngine_FocusType_Native, position, nullptr);
    return VelmoEngine_GUI_INTERNAL_CALL_DoToggle(&position, id, value, content, NativeStyle(style), nullptr);
}

void VelmoEngine_GUI_Label(VelmoEngine_Rect position, ManagedStringHeader* text, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    VelmoEngine_GUI_LabelControl(position, VelmoEngine_GUIContent_TempFromText(text, nullptr), style, nullptr);
}

void VelmoEngine_GUI_Box(VelmoEngine_Rect position, ManagedStringHeader* text, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    VelmoEngine_GUI_BoxControl(position, VelmoEngine_GUIContent_TempFromText(text, nullptr), style, nullptr);
}

bool VelmoEngine_GUI_Button(VelmoEngine_Rect position, ManagedStringHeader* text, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    return VelmoEngine_GUI_ButtonControl(position, VelmoEngine_GUIContent_TempFromText(text, nullptr), style, nullptr);
}

bool VelmoEngine_GUI_Toggle(VelmoEngine_Rect position, bool value, ManagedStringHeader* text, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    return VelmoEngine_GUI_ToggleControl(position, value, VelmoEngine_GUIContent_TempFromText(text, nullptr), style, nullptr);
}
