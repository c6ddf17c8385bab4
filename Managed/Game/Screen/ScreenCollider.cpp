// Bodies of Game.ScreenCollider: its 2D box covers exactly what the main camera shows, so a touch anywhere on the
// screen hits it.
#include "Managed/Game/Framework/ViewSupport.h"

#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cstdio>

using corvan::vm::CodegenNullCheck;

void Game_ScreenCollider_Start(Game_ScreenCollider* receiver, const VmMethodRecord*)
{
    const auto uses = Game_ScreenCollider_Start_Uses();
    auto* collider = reinterpret_cast<VelmoEngine_BoxCollider2D*>(VelmoEngine_Component_GetComponentOfType(
        corvan::vm::AsBase<VelmoEngine_Component>(CodegenNullCheck(receiver)), game::framework::TypeObjectOf(uses.BoxCollider2DType), nullptr));
    VelmoEngine_Camera* camera = CodegenNullCheck(VelmoEngine_Camera_get_main(nullptr));
    const VelmoEngine_Vector2 size = Game_ScreenCollider_SizeFor(VelmoEngine_Camera_get_orthographicSize(camera, nullptr),
                                                                 VelmoEngine_Camera_get_aspect(camera, nullptr), nullptr);
    VelmoEngine_BoxCollider2D_set_size(CodegenNullCheck(collider), size, nullptr);
    // The process tests place their taps against the box the screen catches.
    char line[96];
    std::snprintf(line, sizeof line, "screen collider: %.3f x %.3f", double(size.x), double(size.y));
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line), nullptr);
}

VelmoEngine_Vector2 Game_ScreenCollider_SizeFor(float orthographicSize, float aspect, const VmMethodRecord*)
{
    return VelmoEngine_Vector2{2.0f * orthographicSize * aspect, 2.0f * orthographicSize};
}
