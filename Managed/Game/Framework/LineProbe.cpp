// Body of the line probe: the line's colours set through the managed LineRenderer, then one line printed.
#include "Game.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

// GetComponent<LineRenderer>().SetColors(c, c) with c = (2, -1, 0.5, 1): drawn as (1, 0, 128/255, 1).
void Game_LineProbe_Start(Game_LineProbe* receiver, const VmMethodRecord*)
{
    const auto uses = Game_LineProbe_Start_Uses();
    auto* line = reinterpret_cast<VelmoEngine_LineRenderer*>(corvan::vm::CallMethod<CorvanObject*>(
        uses.Component_GetComponent_VelmoEngine_LineRenderer_Void, corvan::vm::AsBase<VelmoEngine_Component>(receiver)));
    const VelmoEngine_Color colour{2.0f, -1.0f, 0.5f, 1.0f};
    VelmoEngine_LineRenderer_SetColors(line, colour, colour, nullptr);
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8("Line probe colours set"), nullptr);
}
