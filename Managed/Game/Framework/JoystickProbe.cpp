// Body of the joystick probe: a line for each change of the button or the axis, none while nothing changes.
#include "Game.gen.h"
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include <cstdio>

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

namespace
{
// KeyCode.JoystickButton14: "joystick button 14", any controller's A button.
constexpr int32_t kJoystickButton14 = 344;
}

void Game_JoystickProbe_Update(Game_JoystickProbe* receiver, const VmMethodRecord*)
{
    Game_JoystickProbe* self = corvan::vm::CodegenNullCheck(receiver);
    const bool held = VelmoEngine_Input_GetKey(kJoystickButton14, nullptr);
    const float horizontal = VelmoEngine_Input_GetAxisRaw(corvan::vm::NewStringFromUtf8("Horizontal"), nullptr);
    if (held == self->m_Held && horizontal == self->m_Horizontal)
        return;
    self->m_Held = held;
    self->m_Horizontal = horizontal;
    char line[96];
    snprintf(line, sizeof(line), "Joystick probe: button 14 %s, horizontal %.2f", held ? "held" : "up", static_cast<double>(horizontal));
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line), nullptr);
}
