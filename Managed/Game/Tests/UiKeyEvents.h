// What the UI tests that type into input fields share: a key press as the GUI event queue delivers it (the key code,
// the typed character and the modifier bits Shift 1, Control 2, Alt 4, Command 8), and the engine calls a field asks.
#pragma once

#include "Managed/Game/Tests/UiTestSupport.h"

#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Player/EngineEventHooks.h"

namespace game_scene_tests
{
inline VelmoEngine_Event* KeyEvent(VmClassRecord* eventClass, int32_t keyCode, char16_t character = 0, int32_t modifiers = 0)
{
    auto* event = corvan::vm::NewObject<VelmoEngine_Event>(eventClass);
    VelmoEngine_Event_ctor(event, nullptr);
    VelmoEngine_Event_set_type(event, VelmoEngine_EventType_KeyDown, nullptr);
    VelmoEngine_Event_set_keyCode(event, static_cast<VelmoEngine_KeyCode>(keyCode), nullptr);
    VelmoEngine_Event_set_character(event, character, nullptr);
    VelmoEngine_Event_set_modifiers(event, static_cast<VelmoEngine_EventModifiers>(modifiers), nullptr);
    return event;
}

// The scene tests' runtime has none of the player's calls: the field's own are registered, the platform and its
// family answer through the player's stand-in values (EngineEventHooks.h), the unscaled clock is the scene clock.
inline void RegisterInputFieldCalls()
{
    RegisterGUIEventInternalCalls();
    RegisterTouchScreenKeyboardInternalCalls();
    RegisterSharedUnscaledTime(nullptr);
    EmbedApiAddInternalCall("VelmoEngine.Application::get_platform()", reinterpret_cast<const void*>(+[]() -> int32_t { return CurrentRuntimePlatform(); }));
    EmbedApiAddInternalCall("VelmoEngine.SystemInfo::get_operatingSystemFamily()",
                            reinterpret_cast<const void*>(+[]() -> int32_t { return CurrentOperatingSystemFamily(); }));
}
} // namespace game_scene_tests
