// Body of the GI probe: the message gives the object's light the probe's tint (the message's text is not read).
#include "Game.gen.h"
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include <cstdio>

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

// Finds the Light on the probe's own object, gives it the colour in tint and then reports that
// colour on the console.
void Game_GIProbe_Tint(Game_GIProbe* receiver, ManagedStringHeader*, const VmMethodRecord*)
{
    Game_GIProbe* self = corvan::vm::CodegenNullCheck(receiver);
    const auto uses = Game_GIProbe_Tint_Uses();
    auto* light = reinterpret_cast<VelmoEngine_Light*>(corvan::vm::CallMethod<CorvanObject*>(uses.Component_GetComponent_VelmoEngine_Light_Void,
                                                                                               corvan::vm::AsBase<VelmoEngine_Component>(self)));
    // If the lookup gives null, the check raises here, so no console line claims a colour that was
    // not set.
    VelmoEngine_Light_set_color(corvan::vm::CodegenNullCheck(light), self->tint, nullptr);
    char line[96];
    // Two decimals per channel: a tint of (1, 0.956, 0.839) prints as (1.00, 0.96, 0.84). The size
    // limit cuts longer text instead of overrunning the buffer.
    std::snprintf(line, sizeof(line), "GI probe: sun colour (%.2f, %.2f, %.2f)", double(self->tint.r), double(self->tint.g), double(self->tint.b));
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line), nullptr);
}
