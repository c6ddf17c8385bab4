// Body of Game.ScreenInput: the UI scene brings its own pointer route, so its canvas's widgets receive touches
// whichever scene came first; an event system already running is kept (two would take turns).
#include "Managed/Game/Framework/ViewSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

void Game_ScreenInput_Awake(Game_ScreenInput* receiver, const VmMethodRecord*)
{
    using game::framework::TypeObjectOf;
    const auto uses = Game_ScreenInput_Awake_Uses();
    VelmoEngine_GameObject* owner = VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(corvan::vm::CodegenNullCheck(receiver)), nullptr);
    if (VelmoEngine_Component_GetComponentOfType(corvan::vm::AsBase<VelmoEngine_Component>(receiver), TypeObjectOf(uses.GraphicRaycasterType), nullptr) == nullptr)
        VelmoEngine_GameObject_AddComponent(owner, TypeObjectOf(uses.GraphicRaycasterType), nullptr);
    if (game::framework::IsAlive(VelmoEngine_EventSystems_EventSystem_get_activeSystem(nullptr)))
        return;
    VelmoEngine_GameObject_AddComponent(owner, TypeObjectOf(uses.EventSystemType), nullptr);
    auto* module = reinterpret_cast<VelmoEngine_EventSystems_StandaloneInputModule*>(
        VelmoEngine_GameObject_AddComponent(owner, TypeObjectOf(uses.StandaloneInputModuleType), nullptr));
    VelmoEngine_EventSystems_StandaloneInputModule_set_forceModuleActive(module, true, nullptr);
}
