// VelmoEngine.GUI's native controls and flags over the GUI state of the display whose event is dispatched (display 0
// outside a dispatch): label, button and toggle with a style's native record (an address of 0 raises "GetRef"), and
// the changed, enabled and content colour of the display, and the device's caret blink rate for GUISettings.
#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"

#include "Runtime/BaseClasses/GUIRect.h"
#include "Runtime/IMGUI/Bindings/GUIContentBindings.h"
#include "Runtime/IMGUI/Bindings/GUIStyleRecord.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
void DoLabelCall(const GuiRect* position, ScriptingObjectPtr content, intptr_t style)
{
    const GUIStyle& native = NativeStyleAt(style);
    const GuiContent& nativeContent = ToNativeContent(content);
    if (GuiDisplayState* state = GetCurrentGuiDisplayState())
        DoLabel(*state, *position, nativeContent, native);
}

bool DoButtonCall(const GuiRect* position, ScriptingObjectPtr content, intptr_t style)
{
    const GUIStyle& native = NativeStyleAt(style);
    const GuiContent& nativeContent = ToNativeContent(content);
    GuiDisplayState* state = GetCurrentGuiDisplayState();
    return state != nullptr && DoButton(*state, *position, nativeContent, native);
}

bool DoToggleCall(const GuiRect* position, int32_t id, bool value, ScriptingObjectPtr content, intptr_t style)
{
    const GUIStyle& native = NativeStyleAt(style);
    const GuiContent& nativeContent = ToNativeContent(content);
    GuiDisplayState* state = GetCurrentGuiDisplayState();
    return state != nullptr ? DoToggle(*state, *position, id, value, nativeContent, native) : value;
}

bool GetChanged()
{
    const GuiDisplayState* state = GetCurrentGuiDisplayState();
    return state != nullptr && state->changed != 0;
}

void SetChanged(bool value)
{
    if (GuiDisplayState* state = GetCurrentGuiDisplayState())
        state->changed = value ? 1 : 0;
}

bool GetEnabled()
{
    const GuiDisplayState* state = GetCurrentGuiDisplayState();
    return state == nullptr || state->enabled != 0;
}

void SetEnabled(bool value)
{
    if (GuiDisplayState* state = GetCurrentGuiDisplayState())
        state->enabled = value ? 1 : 0;
}

void SetContentColor(const ColorRGBAf* value)
{
    if (GuiDisplayState* state = GetCurrentGuiDisplayState())
        state->contentColor = *value;
}
// The device's caret blink rate, which a skin's settings read when they store none (a rate below 0).
float GetCursorFlashSpeed() { return 2.0f; }
} // namespace

void RegisterGUIControlInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.GUI::INTERNAL_CALL_DoLabel", corvan::vm::InternalCallOf<&DoLabelCall>()},
        {"VelmoEngine.GUI::INTERNAL_CALL_DoButton", corvan::vm::InternalCallOf<&DoButtonCall>()},
        {"VelmoEngine.GUI::INTERNAL_CALL_DoToggle", corvan::vm::InternalCallOf<&DoToggleCall>()},
        {"VelmoEngine.GUI::get_changed", corvan::vm::InternalCallOf<&GetChanged>()},
        {"VelmoEngine.GUI::set_changed", corvan::vm::InternalCallOf<&SetChanged>()},
        {"VelmoEngine.GUI::get_enabled", corvan::vm::InternalCallOf<&GetEnabled>()},
        {"VelmoEngine.GUI::set_enabled", corvan::vm::InternalCallOf<&SetEnabled>()},
        {"VelmoEngine.GUI::INTERNAL_set_contentColor", corvan::vm::InternalCallOf<&SetContentColor>()},
        {"VelmoEngine.GUISettings::Internal_GetCursorFlashSpeed", corvan::vm::InternalCallOf<&GetCursorFlashSpeed>()},
    };
    RegisterInternalCalls(kCalls);
}
