// Body of Game.TouchArea: its mesh stays empty, so it shows nothing while the raycaster still finds it as a touch
// target over whatever lies under it.
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

void Game_TouchArea_OnPopulateMesh(Game_TouchArea*, VelmoEngine_UI_VertexHelper* vh, const VmMethodRecord*)
{
    VelmoEngine_UI_VertexHelper_Clear(corvan::vm::CodegenNullCheck(vh), nullptr);
}
