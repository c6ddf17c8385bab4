// VelmoEngine.GUIUtility's internal calls over the GUI state of the display whose event is dispatched (display 0
// outside a dispatch), and the managed entry points the native GUI calls by name: the master event made current and
// the capture taken and released. Without the GUI module the calls answer the values of an idle GUI.
#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"

#include "Runtime/BaseClasses/GUIRect.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/IMGUI/GUIManagedCalls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
float GetPixelsPerPoint()
{
    const GuiDisplayState* state = GetCurrentGuiDisplayState();
    return state != nullptr ? state->clipStack.pixelsPerPoint : 1.0f;
}

int32_t GetControlIDNoRect(int32_t hint, int32_t focusType)
{
    GuiDisplayState* state = GetCurrentGuiDisplayState();
    return state != nullptr ? GetControlID(*state, hint, focusType, nullptr) : 0;
}

int32_t GetControlIDWithRect(int32_t hint, int32_t focusType, const GuiRect* rect)
{
    GuiDisplayState* state = GetCurrentGuiDisplayState();
    return state != nullptr ? GetControlID(*state, hint, focusType, rect) : 0;
}

int32_t GetHotControl()
{
    const GuiSharedState* shared = GetGuiSharedState();
    return shared != nullptr ? shared->hotControl : 0;
}

void SetHotControlCall(int32_t value) { SetHotControl(value); }

int32_t GetKeyboardControl()
{
    const GuiDisplayState* state = GetCurrentGuiDisplayState();
    return state != nullptr ? state->keyboardControl : 0;
}

void SetKeyboardControl(int32_t value)
{
    if (GuiDisplayState* state = GetCurrentGuiDisplayState())
        state->keyboardControl = value;
}

void ExitGUI() {}

int32_t GetGUIDepth()
{
    const GuiDisplayState* state = GetCurrentGuiDisplayState();
    return state != nullptr ? state->onGUINesting : 0;
}

bool GetMouseUsed()
{
    const GuiDisplayState* state = GetCurrentGuiDisplayState();
    return state != nullptr && state->mouseUsed != 0;
}

void SetMouseUsed(bool value)
{
    if (GuiDisplayState* state = GetCurrentGuiDisplayState())
        state->mouseUsed = value ? 1 : 0;
}

// The input manager's flag that a text field takes the keys (nothing without an input manager).
void SetTextFieldInput(bool value)
{
    if (InputManager* input = InputManagerInstance())
        input->m_TextFieldInput = value;
}

// A managed static of the engine's assembly, found at each call (a runtime that restarted has other methods); a
// method the assembly lacks is skipped, an exception it raises is logged and the GUI goes on.
void CallManagedStatic(const char* className, const char* methodName, const int32_t* intArgument)
{
    if (!ScriptingIsThreadAttached())
        return;
    const ScriptingMethodRef found = FindMethodInAssembly("VelmoEngine.dll", "VelmoEngine", className, methodName);
    if (found.method == nullptr || found.method->code == nullptr)
        return;
    ScriptingMethodCall call(found);
    if (intArgument != nullptr)
        call.AddInt(*intArgument);
    call.endProcessOnException = false;
    call.Invoke(nullptr);
}

void MakeMasterEventCurrent(int32_t displayIndex) { CallManagedStatic("Event", "Internal_MakeMasterEventCurrent", &displayIndex); }
void TakeCapture() { CallManagedStatic("GUIUtility", "TakeCapture", nullptr); }
void RemoveCapture() { CallManagedStatic("GUIUtility", "RemoveCapture", nullptr); }
void SetMouseMoved() { CallManagedStatic("SendMouseEvents", "SetMouseMoved", nullptr); }

void RegisterIMGUIInternalCalls()
{
    RegisterGUIEventStateInternalCalls();
    RegisterGUIUtilityInternalCalls();
    RegisterGUIContentInternalCalls();
    RegisterGUIStyleRecordInternalCalls();
    RegisterGUIControlInternalCalls();
    RegisterGUIWindowInternalCalls();
    RegisterGUISkinInternalCalls();
    RegisterGUILayerInternalCalls();
}
} // namespace

void RegisterGUIUtilityInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.GUIUtility::Internal_GetPixelsPerPoint", corvan::vm::InternalCallOf<&GetPixelsPerPoint>()},
        {"VelmoEngine.GUIUtility::GetControlID", corvan::vm::InternalCallOf<&GetControlIDNoRect>()},
        {"VelmoEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2", corvan::vm::InternalCallOf<&GetControlIDWithRect>()},
        {"VelmoEngine.GUIUtility::Internal_GetHotControl", corvan::vm::InternalCallOf<&GetHotControl>()},
        {"VelmoEngine.GUIUtility::Internal_SetHotControl", corvan::vm::InternalCallOf<&SetHotControlCall>()},
        {"VelmoEngine.GUIUtility::Internal_GetKeyboardControl", corvan::vm::InternalCallOf<&GetKeyboardControl>()},
        {"VelmoEngine.GUIUtility::Internal_SetKeyboardControl", corvan::vm::InternalCallOf<&SetKeyboardControl>()},
        {"VelmoEngine.GUIUtility::Internal_ExitGUI", corvan::vm::InternalCallOf<&ExitGUI>()},
        {"VelmoEngine.GUIUtility::Internal_GetGUIDepth", corvan::vm::InternalCallOf<&GetGUIDepth>()},
        {"VelmoEngine.GUIUtility::get_mouseUsed", corvan::vm::InternalCallOf<&GetMouseUsed>()},
        {"VelmoEngine.GUIUtility::set_mouseUsed", corvan::vm::InternalCallOf<&SetMouseUsed>()},
        {"VelmoEngine.GUIUtility::set_textFieldInput", corvan::vm::InternalCallOf<&SetTextFieldInput>()},
    };
    RegisterInternalCalls(kCalls);
}

void InstallGUIManagedCalls()
{
    GuiManagedCalls& calls = GetGuiManagedCalls();
    calls.makeMasterEventCurrent = &MakeMasterEventCurrent;
    calls.takeCapture = &TakeCapture;
    calls.removeCapture = &RemoveCapture;
    calls.setMouseMoved = &SetMouseMoved;
    calls.guiTargetDisplays = &ManagedGUITargetDisplays;
    InstallGUIWindowManagedCalls();
}

// The player's registrar comes first (added once however often it is installed): the GUI's forms of the Event calls
// replace the player's.
bool InstallIMGUIBindings()
{
    InstallGUIManagedCalls();
    return InstallPlayerBindings() && AddInternalCallRegistrar(&RegisterIMGUIInternalCalls);
}
