#include "Runtime/Camera/CameraRenderingPath.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

int32_t TierRenderingPath()
{
    return kRenderPathForward;
}

bool DeviceHasLightPrePass()
{
    return GraphicsCapsInstance().hasLightPrePass;
}

bool DeviceHasDeferredShading()
{
    return GraphicsCapsInstance().hasDeferredShading;
}
