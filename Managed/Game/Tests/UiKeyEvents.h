// A key press as the GUI event queue delivers it to the input field: the key code, the typed character and the
// modifier bits (Shift 1, Control 2, Alt 4, Command 8), for the UI tests that type into fields.
#pragma once

#include "Managed/Game/Tests/GameSceneTestSupport.h"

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
} // namespace game_scene_tests
