// Method bodies of VelmoEngine.GUIUtility and VelmoEngine.ExitGUIException: the control state over the native GUI
// state, the capture callbacks the native side calls when the hot control changes, and the pass's begin and end the
// native GUI calls by name around every OnGUI.
#include "VelmoEngine.gen.h"
#include "Managed/VelmoEngine/IMGUIStatics.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

namespace
{
using velmo_engine::UtilityStatics;
} // namespace

void VelmoEngine_ExitGUIException_ctor(VelmoEngine_ExitGUIException* receiver, const VmMethodRecord*)
{
    System_Exception_ctor(corvan::vm::AsBase<System_Exception>(receiver), nullptr);
}

float VelmoEngine_GUIUtility_get_pixelsPerPoint(const VmMethodRecord*)
{
    return VelmoEngine_GUIUtility_Internal_GetPixelsPerPoint(nullptr);
}

int32_t VelmoEngine_GUIUtility_GetControlID_Rect(int32_t hint, VelmoEngine_FocusType focus, VelmoEngine_Rect position,
                                                 const VmMethodRecord*)
{
    return VelmoEngine_GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2(hint, focus, &position, nullptr);
}

int32_t VelmoEngine_GUIUtility_get_hotControl(const VmMethodRecord*)
{
    return VelmoEngine_GUIUtility_Internal_GetHotControl(nullptr);
}

void VelmoEngine_GUIUtility_set_hotControl(int32_t value, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_Internal_SetHotControl(value, nullptr);
}

int32_t VelmoEngine_GUIUtility_get_keyboardControl(const VmMethodRecord*)
{
    return VelmoEngine_GUIUtility_Internal_GetKeyboardControl(nullptr);
}

void VelmoEngine_GUIUtility_set_keyboardControl(int32_t value, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_Internal_SetKeyboardControl(value, nullptr);
}

// Controls outside a GUI pass would read an event and a clip stack that belong to nobody.
void VelmoEngine_GUIUtility_CheckOnGUI(const VmMethodRecord*)
{
    if (VelmoEngine_GUIUtility_Internal_GetGUIDepth(nullptr) > 0)
        return;
    const auto uses = VelmoEngine_GUIUtility_CheckOnGUI_Uses();
    auto* exception = corvan::vm::NewObject<System_ArgumentException>(uses.ArgumentException);
    System_ArgumentException_ctor_Message(exception, uses.Str_You_can_only_call_GUI_fu, nullptr);
    corvan::vm::CodegenRaiseException(&exception->object);
}

// guiIsExiting = true; throw new ExitGUIException();
void VelmoEngine_GUIUtility_ExitGUI(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIUtility_ExitGUI_Uses();
    UtilityStatics(uses.GUIUtility)->guiIsExiting = true;
    auto* exception = corvan::vm::NewObject<VelmoEngine_ExitGUIException>(uses.ExitGUIException);
    VelmoEngine_ExitGUIException_ctor(exception, nullptr);
    corvan::vm::CodegenRaiseException(&exception->object);
}

void VelmoEngine_GUIUtility_TakeCapture(const VmMethodRecord*)
{
    if (System_Action* callback = UtilityStatics(VelmoEngine_GUIUtility_TakeCapture_Uses().GUIUtility)->takeCapture)
        System_Action_Invoke(callback, nullptr);
}

void VelmoEngine_GUIUtility_RemoveCapture(const VmMethodRecord*)
{
    if (System_Action* callback = UtilityStatics(VelmoEngine_GUIUtility_RemoveCapture_Uses().GUIUtility)->releaseCapture)
        System_Action_Invoke(callback, nullptr);
}

// The pass's owner and skin mode are kept for the controls; the exit flag of an earlier pass is cleared.
void VelmoEngine_GUIUtility_BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_StaticFields* statics = UtilityStatics(VelmoEngine_GUIUtility_BeginGUI_Uses().GUIUtility);
    statics->s_SkinMode = skinMode;
    statics->s_OriginalID = instanceID;
    statics->guiIsExiting = false;
    // GUI.skin = null: every pass starts with the default skin.
    VelmoEngine_GUI_ApplySkin(nullptr, nullptr);
    VelmoEngine_GUI_set_changed(false, nullptr);
    if (useGUILayout != 0)
        VelmoEngine_GUILayoutUtility_BeginLayout(instanceID, nullptr);
}

// The layout event ends by laying out what it recorded; the pass owner's cache is active again for whatever runs
// next; no temporary content outlives the pass; the exit call runs whatever happened.
void VelmoEngine_GUIUtility_EndGUI(int32_t layoutType, const VmMethodRecord*)
{
    corvan::vm::TryFinally(
        [=] {
            if (layoutType != 0 && VelmoEngine_Event_get_type(corvan::vm::CodegenNullCheck(VelmoEngine_Event_get_current(nullptr)), nullptr) == VelmoEngine_EventType_Layout)
            {
                if (layoutType == 1)
                    VelmoEngine_GUILayoutUtility_RunLayout(nullptr);
                else if (layoutType == 2)
                    VelmoEngine_GUILayoutUtility_RunLayoutFullScreen(nullptr);
            }
            VelmoEngine_GUILayoutUtility_SelectCache(UtilityStatics(VelmoEngine_GUIUtility_EndGUI_Uses().GUIUtility)->s_OriginalID, false, nullptr);
            VelmoEngine_GUIContent_ClearTemps(nullptr);
        },
        [] { VelmoEngine_GUIUtility_Internal_ExitGUI(nullptr); });
}

bool VelmoEngine_GUIUtility_EndGUIFromException(System_Exception* exception, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_Internal_ExitGUI(nullptr);
    return VelmoEngine_GUIUtility_IsExitGUIException(exception, nullptr);
}

// Exactly the exit exception, not a subclass: only the GUI's own exit is handled.
bool VelmoEngine_GUIUtility_IsExitGUIException(System_Exception* exception, const VmMethodRecord*)
{
    return exception != nullptr && exception->object.klass == VelmoEngine_GUIUtility_IsExitGUIException_Uses().ExitGUIException;
}
