// The 570 key codes of keys, mouse buttons and joystick buttons, and their names ("space",
// "mouse 0", "joystick 3 button 7"); codes without a name have an empty one.
#pragma once
#include <cstdint>

enum : int32_t
{
    kKeyCodeCount = 570,
    kKeyCodeMouse0 = 323,
    kKeyCodeJoystickButton0 = 330,
};

// 0 for an empty name or one that names no key.
int32_t KeyCodeFromName(const char* name);
// "" outside 0..569 and for codes without a name.
const char* KeyNameFromCode(int32_t code);
// The code of "joystick button <b>" (joystick 0) or "joystick <j> button <b>"; 0 when no key has
// that name.
int32_t JoystickButtonKeyCode(int32_t joystick, int32_t button);
