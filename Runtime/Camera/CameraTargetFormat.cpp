/*
 * Picks a colour format the device reports as renderable, trying the tier's HDR choice first and
 * stepping down to plainer formats, with the default as the last resort.
 */
#include "Runtime/Camera/CameraTargetFormat.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"

namespace
{
bool Renderable(int32_t format)
{
    // The range test comes first because format indexes the capability table.
    return format >= 0 && format < kRenderTextureFormatCount && GraphicsCapsInstance().supportsRenderTextureFormat[format];
}
}  // namespace

int32_t ChooseCameraTargetFormat(bool hdr, bool deferred, bool skipFormat8)
{
    const GraphicsSettings* settings = GraphicsSettings::InstanceIfLoaded();
    const TierGraphicsSettings* tier = settings != nullptr ? &settings->GetCurrentTierSettings() : nullptr;
    // Renderer 8 keeps deferred cameras out of HDR targets.
    const bool rendererRefusesDeferredHDR = deferred && HasGfxDevice() && GetGfxDevice().GetRenderer() == 8;
    if (tier != nullptr && tier->useHDR && hdr && !rendererRefusesDeferredHDR)
    {
        if (tier->hdrMode == 1 && Renderable(kRTFormatARGBHalf))
            return kRTFormatARGBHalf;
        if (tier->hdrMode == 2 && Renderable(22))
            return 22;
        // Mode 2 lands here when format 22 is not renderable, and so do other modes. If half float
        // is not renderable either, HDR is given up without a message.
        if (Renderable(kRTFormatARGBHalf))
            return kRTFormatARGBHalf;
    }
    if (!skipFormat8 && Renderable(8))
        return 8;
    return kRTFormatDefault;
}
