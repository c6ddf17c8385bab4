/*
 * Looks up the current tier's rendering path and the device's support for the two deferred paths,
 * asking afresh on each call and caching nothing.
 */
#include "Runtime/Camera/CameraRenderingPath.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

int32_t TierRenderingPath()
{
    const GraphicsSettings* settings = GraphicsSettings::InstanceIfLoaded();
    return settings != nullptr ? settings->GetCurrentTierSettings().renderingPath : kRenderPathForward;
}

bool DeviceHasLightPrePass()
{
    return GraphicsCapsInstance().hasLightPrePass;
}

bool DeviceHasDeferredShading()
{
    return GraphicsCapsInstance().hasDeferredShading;
}
