// Body of the trail probe: frames 3, 4 and 5 each move the object one unit along +x; a line says where it stopped.
#include "Game.gen.h"
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include <cstdio>

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

void Game_TrailProbe_Update(Game_TrailProbe* receiver, const VmMethodRecord*)
{
    Game_TrailProbe* self = corvan::vm::CodegenNullCheck(receiver);
    self->m_Frames = self->m_Frames + 1;
    if (self->m_Frames < 3 || self->m_Frames > 5)
        return;
    VelmoEngine_Transform* transform = VelmoEngine_Component_get_transform(corvan::vm::AsBase<VelmoEngine_Component>(self), nullptr);
    VelmoEngine_Vector3 position = VelmoEngine_Transform_get_position(transform, nullptr);
    position.x = position.x + 1.0f;
    VelmoEngine_Transform_set_position(transform, position, nullptr);
    if (self->m_Frames == 5)
    {
        char line[64];
        snprintf(line, sizeof(line), "Trail probe stopped at x %.2f", static_cast<double>(position.x));
        System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line), nullptr);
    }
}
