#include "Classes/GpuSupportCheck.h"

#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Player/PlayerGfxDeviceHooks.h"
#include "Runtime/Player/PlayerStartupHooks.h"

namespace
{
const char* GpuSupportMessage()
{
    static core::string s_Message;
    const int renderer = PlayerGfxDeviceExists() ? GetGfxDevice().GetRenderer() : kRendererNone;
    // Colour space 1 is linear.
    s_Message = GraphicsCapsInstance().CheckRequirements(renderer, GetActiveColorSpace() == 1);
    return s_Message.c_str();
}
}  // namespace

void InstallGpuSupportCheck()
{
    PlayerStartupHooks startup = GetPlayerStartupHooks();
    startup.gpuSupportMessage = &GpuSupportMessage;
    SetPlayerStartupHooks(&startup);
}
