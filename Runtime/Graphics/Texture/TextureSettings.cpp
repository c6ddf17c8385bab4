/*
 * Turns a texture's stored sampler settings into the description the device takes. The member
 * functions correct the settings in place, while ApplyToGfxDevice works on copies and applies the
 * fallbacks that depend on the device's capabilities. The anisotropy limits are process-wide and
 * are read on each application, so a change reaches a texture when its settings are next applied.
 */
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include <algorithm>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxTextureTypes.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
int32_t s_UserMinAniso = 1;
int32_t s_UserMaxAniso = 16;

int32_t ClampWrap(int32_t wrap)
{
    return std::clamp(wrap, 0, 3);
}
}  // namespace

void GLTextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, 0, 2);
    m_WrapU = ClampWrap(m_WrapU);
    m_WrapV = ClampWrap(m_WrapV);
    m_WrapW = ClampWrap(m_WrapW);
}

// Overwrites the filter in the object itself, so the earlier choice is lost; code that must keep
// it should call this on a copy, as TextureUploadState::Upload does.
void GLTextureSettings::InvalidateForTextureFormat(int32_t textureFormat)
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    const bool half = textureFormat >= 15 && textureFormat <= 17;
    const bool full = textureFormat == 6 || (textureFormat >= 18 && textureFormat <= 20) || textureFormat == 23;
    if ((half && !caps.hasHalfFloatFiltering) || (full && !caps.hasFloatFiltering))
        m_FilterMode = 0;
}

// Render texture formats have a numbering of their own, so the two checks cannot be merged: 14
// counts as float here, but is left alone by InvalidateForTextureFormat.
void GLTextureSettings::InvalidateForRenderTextureFormat(int32_t renderTextureFormat)
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    const bool half = renderTextureFormat == 2 || renderTextureFormat == 13 || renderTextureFormat == 15;
    const bool full = renderTextureFormat == 11 || renderTextureFormat == 12 || renderTextureFormat == 14;
    // The capability record has no depth-filtering flag yet: depth render textures keep their filter.
    if ((half && !caps.hasHalfFloatFiltering) || (full && !caps.hasFloatFiltering))
        m_FilterMode = 0;
}

namespace TextureSettings
{
void SetAnisoLimits(int32_t minimum, int32_t maximum)
{
    s_UserMinAniso = minimum;
    s_UserMaxAniso = maximum;
    if (minimum < 1)
        VELMO_LOG_ERROR("gUserMinAniso < 1");
    if (maximum > 16)
        VELMO_LOG_ERROR("gUserMaxAniso > 16");
}

void GetAnisoLimits(int32_t& minimum, int32_t& maximum)
{
    minimum = s_UserMinAniso;
    maximum = s_UserMaxAniso;
}

void ApplyToDevice(const GLTextureSettings& settings, int32_t textureID, int32_t dimension, bool hasMipMap, int32_t colorSpace,
                   int32_t depthCompareMode, bool npot)
{
    if (!HasGfxDevice())
        return;
    ApplyToGfxDevice(GetGfxDevice(), settings, textureID, dimension, hasMipMap, colorSpace, depthCompareMode, npot);
}

void ApplyToGfxDevice(GfxDevice& device, const GLTextureSettings& settings, int32_t textureID, int32_t dimension, bool hasMipMap,
                      int32_t colorSpace, int32_t depthCompareMode, bool npot)
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    int32_t wraps[3] = {ClampWrap(settings.m_WrapU), ClampWrap(settings.m_WrapV), ClampWrap(settings.m_WrapW)};
    // Comes before the mirror-once test: wraps forced to clamp here no longer trigger its warning.
    if (npot && caps.npotSupport < 2 && dimension == 2)
        wraps[0] = wraps[1] = wraps[2] = 1;
    if (!caps.hasMirrorOnce)
    {
        if (wraps[0] == 3 || wraps[1] == 3 || wraps[2] == 3)
            ConsolePrintf("WARNING: Using mirror once wrap mode which is not supported by the platform. Using mirror wrap mode instead.\n");
        for (int32_t& wrap : wraps)
            if (wrap == 3)
                wrap = 2;
    }

    GfxSamplerDesc desc;
    desc.dimension = dimension;
    // Without mips there are no levels to blend between, so trilinear falls to bilinear.
    desc.filter = (settings.m_FilterMode == 2 && !hasMipMap) ? 1 : settings.m_FilterMode;
    desc.wrapU = wraps[0];
    desc.wrapV = wraps[1];
    desc.wrapW = wraps[2];
    // With limits of 4 and 8, a setting of 2 becomes 4, 6 stays 6 and 16 becomes 8; 0 or point
    // filtering gives 1, whatever the minimum.
    if (settings.m_Aniso == 0 || settings.m_FilterMode == 0)
        desc.anisotropy = 1;
    else if (settings.m_Aniso < s_UserMinAniso)
        desc.anisotropy = s_UserMinAniso;
    else
        desc.anisotropy = std::min(settings.m_Aniso, s_UserMaxAniso);
    desc.mipBias = settings.m_MipBias;
    desc.hasMipmaps = hasMipMap;
    // The device's sampler record has no colour or comparison field: sRGB sampling comes with the
    // upload's sRGB graphics format.
    (void)colorSpace;
    (void)depthCompareMode;
    device.SetTextureParams(textureID, desc);
}
}  // namespace TextureSettings
