#include "Runtime/Connect/GraphicsFacts.h"
#include <initializer_list>
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace VelmoEngine::Connect
{
namespace
{
// The legacy texture formats behind "gfx_tex" bits 1 to 9: Alpha8, ARGB4444, RGB24, RGBA32, ARGB32, RGB565, DXT1,
// DXT5, RGBA4444.
constexpr int kReportedTextureFormats[] = {1, 2, 3, 4, 5, 7, 10, 12, 13};

uint32_t Bits(std::initializer_list<bool> flags, uint32_t firstBit)
{
    uint32_t bits = 0;
    uint32_t bit = firstBit;
    for (bool flag : flags)
    {
        if (flag)
            bits |= 1u << bit;
        ++bit;
    }
    return bits;
}
} // namespace

uint32_t ShaderModelOf(const GraphicsCaps& caps)
{
    const bool compute = (caps.shaderCaps & kShaderCapsCompute) != 0;
    const bool geometry = (caps.shaderCaps & kShaderCapsGeometry) != 0;
    if (compute && geometry && caps.gles.hasTessellationShaders)
        return 50;
    if (compute && geometry)
        return 46;
    if (compute)
        return 45;
    if (geometry)
        return 40;
    if ((caps.shaderCaps & kShaderCapsInstancing) != 0 && (caps.shaderCaps & kShaderCapsMRT4) != 0)
        return 35;
    if (caps.gles.atLeastGLES30)
        return 30;
    return caps.isGLES20 ? 25 : 20;
}

GraphicsFacts ReadGraphicsFacts(const GraphicsCaps& caps, int32_t renderer)
{
    GraphicsFacts facts;
    facts.vramMB = caps.videoMemoryMB > 0.0f ? static_cast<uint32_t>(caps.videoMemoryMB) : 0u;
    facts.deviceId = caps.rendererID;
    facts.vendorId = caps.vendorID;
    facts.name = caps.rendererString;
    facts.vendor = caps.vendorString;
    facts.version = caps.versionString;
    facts.driver = caps.driverVersionString;
    facts.shaderModel = ShaderModelOf(caps);
    facts.api = renderer > 0 && renderer != 4 ? static_cast<uint32_t>(renderer) : 0u;  // 4: the null device
    facts.textureBits = 1u;
    for (size_t i = 0; i < sizeof(kReportedTextureFormats) / sizeof(kReportedTextureFormats[0]); ++i)
        if (caps.supportsTextureFormat[kReportedTextureFormats[i]])
            facts.textureBits |= 1u << (i + 1);
    facts.renderTargetBits = 1u;
    for (int format = 0; format < 8; ++format)
        if (caps.supportsRenderTextureFormat[format])
            facts.renderTargetBits |= 1u << (format + 1);
    // Bits 0 to 13, bit 14 always, then 15 to 22.
    facts.capabilityBits = Bits({caps.hasShadowSamplers, caps.hasDepthTextures, caps.has3DTextures, caps.has2DArrayAnd3DTextures,
                                 caps.hasCubeArrayTextures, caps.hasSRGB, caps.hasAnisoFilter, caps.HasInstancing(),
                                 (caps.shaderCaps & kShaderCapsCompute) != 0, (caps.shaderCaps & kShaderCapsGeometry) != 0,
                                 caps.gles.hasTessellationShaders, caps.HasRandomWriteTargets(), caps.hasMSAARenderbuffers,
                                 caps.hasMultisampledRenderToTexture},
                                0) |
                           1u << 14 |
                           Bits({caps.hasTextureLodBias, caps.hasHalfFloatFiltering, caps.hasFloatFiltering, caps.hasMirrorOnce,
                                 caps.hasTransformFeedback, caps.hasDrawBuffersBlend, caps.hasBlendMinMax, caps.hasTimerQuery},
                                15);
    facts.flag24 = caps.usesReversedZ;
    facts.flag25 = caps.HasInstancing();
    facts.maxTextureSize = caps.maxTextureSize;
    facts.copyTextureSupport = static_cast<uint32_t>(caps.copyTextureSupport);
    facts.maxCubemapSize = caps.maxCubeMapSize;
    facts.renderTargetCount = caps.maxRenderTargets;
    return facts;
}
} // namespace VelmoEngine::Connect
