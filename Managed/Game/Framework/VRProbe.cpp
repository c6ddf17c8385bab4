// Body of the VR scene's probe.
#include "Game.gen.h"
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

// Console.WriteLine("VR probe: enabled " + VRSettings.enabled);
void Game_VRProbe_Start(Game_VRProbe*, const VmMethodRecord*)
{
    const auto uses = Game_VRProbe_Start_Uses();
    const bool enabled = VelmoEngine_VR_VRSettings_get_enabled(nullptr);
    System_Console_WriteLine_String(enabled ? uses.Str_VR_probe_enabled_True : uses.Str_VR_probe_enabled_False, nullptr);
}
