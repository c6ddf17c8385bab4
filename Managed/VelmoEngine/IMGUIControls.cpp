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

VelmoEngine_GUIUtility_StaticFields* UtilityStatics(VmClassRecord* utilityClass)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_GUIUtility_StaticFields>(utilityClass);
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

// return Internal_DoWindow(id, GUIUtility.s_OriginalID, clientRect, func, title, style, currentSkin, true);
// The skin stays null until the managed skin is built; the native window keeps whatever it is handed.
VelmoEngine_Rect VelmoEngine_GUI_WindowControl(int32_t id, VelmoEngine_Rect clientRect, VelmoEngine_GUI_WindowFunction* func,
                                               VelmoEngine_GUIContent* title, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    const int32_t owner = UtilityStatics(VelmoEngine_GUI_WindowControl_Uses().GUIUtility)->s_OriginalID;
    VelmoEngine_Rect result{};
    VelmoEngine_GUI_INTERNAL_CALL_Internal_DoWindow(id, owner, &clientRect, func, title, style, nullptr, true, &result, nullptr);
    return result;
}

VelmoEngine_Rect VelmoEngine_GUI_ModalWindowControl(int32_t id, VelmoEngine_Rect clientRect, VelmoEngine_GUI_WindowFunction* func,
                                                    ManagedStringHeader* text, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    VelmoEngine_GUIContent* content = VelmoEngine_GUIContent_TempFromText(text, nullptr);
    const int32_t owner = UtilityStatics(VelmoEngine_GUI_ModalWindowControl_Uses().GUIUtility)->s_OriginalID;
    VelmoEngine_Rect result{};
    VelmoEngine_GUI_INTERNAL_CALL_Internal_DoModalWindow(id, owner, &clientRect, func, content, style, nullptr, &result, nullptr);
    return result;
}

VelmoEngine_Rect VelmoEngine_GUI_Window(int32_t id, VelmoEngine_Rect clientRect, VelmoEngine_GUI_WindowFunction* func,
                                        ManagedStringHeader* text, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    return VelmoEngine_GUI_WindowControl(id, clientRect, func, VelmoEngine_GUIContent_TempFromText(text, nullptr), style, nullptr);
}

VelmoEngine_Rect VelmoEngine_GUI_ModalWindow(int32_t id, VelmoEngine_Rect clientRect, VelmoEngine_GUI_WindowFunction* func,
                                             ManagedStringHeader* text, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    return VelmoEngine_GUI_ModalWindowControl(id, clientRect, func, text, style, nullptr);
}

// func(id); the window's layout cache and its skin join when the automatic layout and the managed skin are built.
void VelmoEngine_GUI_CallWindowDelegate(VelmoEngine_GUI_WindowFunction* func, int32_t id, int32_t, CorvanObject*, int32_t, float, float,
                                        VelmoEngine_GUIStyle*, const VmMethodRecord*)
{
    VelmoEngine_GUI_WindowFunction_Invoke(corvan::vm::CodegenNullCheck(func), id, nullptr);
}
