// Body of the compute probe: one line at its start, so the player's test reads what the script sees of the device.
#include "Game.gen.h"
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

// void Start() { Console.WriteLine("Compute probe: supportsComputeShaders " + SystemInfo.supportsComputeShaders); }
void Game_ComputeProbe_Start(Game_ComputeProbe* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver);
    const bool supported = VelmoEngine_SystemInfo_get_supportsComputeShaders(nullptr);
    System_Console_WriteLine_String(
        corvan::vm::NewStringFromUtf8(supported ? "Compute probe: supportsComputeShaders True" : "Compute probe: supportsComputeShaders False"), nullptr);
}
