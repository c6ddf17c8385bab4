// Bodies of the UI probe: the event system's components added at Awake, and quads that print what they receive.
#include "Managed/Game/Framework/ViewSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cmath>
#include <string>

namespace
{
// The module is forced active: a headless player has neither a mouse nor a touch screen to report.
void AddEventSystem(VelmoEngine_GameObject* owner, const decltype(Game_UiProbe_Awake_Uses())& uses)
{
    // All three components go on the object that carries the probe, so the scene needs no separate
    // event system object.
    VelmoEngine_GameObject_AddComponent(owner, game::framework::TypeObjectOf(uses.EventSystemType), nullptr);
    auto* module = reinterpret_cast<VelmoEngine_EventSystems_StandaloneInputModule*>(
        VelmoEngine_GameObject_AddComponent(owner, game::framework::TypeObjectOf(uses.StandaloneInputModuleType), nullptr));
    // Set on the instance AddComponent has just returned, so it affects only this module.
    VelmoEngine_EventSystems_StandaloneInputModule_set_forceModuleActive(module, true, nullptr);
    VelmoEngine_GameObject_AddComponent(owner, game::framework::TypeObjectOf(uses.GraphicRaycasterType), nullptr);
}

// Builds one console line from the event word, the quad's name and the pointer position. A null
// name becomes empty text, which leaves two spaces before "at".
void Print(Game_UiProbeQuad* quad, const char* what, VelmoEngine_EventSystems_PointerEventData* eventData)
{
    ManagedStringHeader* name = VelmoEngine_Object_get_name(corvan::vm::AsBase<VelmoEngine_Object>(corvan::vm::CodegenNullCheck(quad)), nullptr);
    // The position is in floats and each coordinate is rounded to the nearest whole number, halves
    // away from zero, so 10.5 and 20.4 print as "11 20".
    const VelmoEngine_Vector2 at = VelmoEngine_EventSystems_PointerEventData_get_position(eventData, nullptr);
    const std::string line = "UI probe " + std::string(what) + " " + (name != nullptr ? corvan::vm::StringToUtf8(name) : std::string()) + " at " +
                             std::to_string(int(std::lround(at.x))) + " " + std::to_string(int(std::lround(at.y)));
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line.c_str()), nullptr);
}
} // namespace

// The type handles come from the generated Uses record and are passed on to AddEventSystem.
void Game_UiProbe_Awake(Game_UiProbe* receiver, const VmMethodRecord*)
{
    AddEventSystem(VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(corvan::vm::CodegenNullCheck(receiver)), nullptr),
                   Game_UiProbe_Awake_Uses());
}

// Differs from the click handler only in the word printed, which is how the output tells the two
// events apart.
void Game_UiProbeQuad_OnPointerDown(Game_UiProbeQuad* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    Print(receiver, "down", eventData);
}

void Game_UiProbeQuad_OnClick(Game_UiProbeQuad* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    Print(receiver, "click", eventData);
}
