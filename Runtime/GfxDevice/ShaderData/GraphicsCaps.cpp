/*
 * Holds the process's single capability record: its starting values, the flags derived after
 * detection, and the check of whether a device can run the content. The record starts from modest
 * limits, such as 256-pixel textures and one render target, which code outside then overwrites.
 * FinishDetection must come after that filling, because it reads shaderCaps, the render-texture
 * table, maxRenderTargets and, for Metal, the metal block. CheckRequirements only reads the
 * record. Every access goes through Holder(), whose record is created on demand, so a query cannot
 * find it absent.
 */
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include <cstdio>
#include <cstring>
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/RegisteredGlobal.h"

namespace
{
enum { kRendererNone = 4, kRendererOpenGLES2 = 8, kRendererOpenGLES3 = 11, kRendererMetal = 16, kRendererGLSL = 17 };
}

// Members with a default in the header, such as singlePassStereo, are not listed here; the arrays
// and the two API blocks are filled in the body. A new member without a header default needs a
// value in one of these places, or ResetGraphicsCaps() would copy an indeterminate one.
GraphicsCaps::GraphicsCaps()
    : vendorID(0), rendererID(0), shaderCaps(1), activeTier(2), vertexChannelMask(4), videoMemoryMB(16.0f),
      usesOpenGLProjection(false), usesReversedZ(false), maxAnisotropy(1), maxCombinedTextureUnits(8), maxTextureSize(256),
      maxCubeMapSize(64), maxRenderbufferSize(128), maxTextureArrayLayers(1), maxRenderTargets(1), maxImageUnits(0),
      hasAnisoFilter(false), hasTextureLodBias(true), hasTextureMaxLevel(false), hasStereoBuffers(false), hasMSAARenderbuffers(false),
      hasMultisampledRenderToTexture(false), hasSurfaceFormat0x2000(false), atLeastGLES31AEP(false), hasMultiviewMSAA(false),
      hasMemorylessRenderTextures(false), hasMemorylessMSAARenderTextures(false), hasDrawBuffersBlend(false), hasBlendMinMax(true),
      hasNativeQuads(false), hasAdvancedBlend(false), hasAdvancedBlendCoherent(false), featureFlag17(true), hasTimerQuery(false),
      featureFlag19(true), hasHalfFloatFiltering(true), hasFloatFiltering(true), isDesktopGL(true), hasMirrorOnce(true), isGLESLevel(false),
      textureFlag6(false), has3DTextures(false), npotSupport(0), npotSupport2(0), textureFlag10(false), hasSRGB(false), textureFlag12(true),
      textureFlag13(true), has2DArrayAnd3DTextures(false), hasShadowSamplers(true), textureFlag16(true), textureFlag17(false),
      textureFlag18(false), hasDepthTextures(false), hasDepthStencilTextures(false), textureFlag21(true), textureFlag22(false),
      textureFlag23(false), isDesktopGL2(true), hasTransformFeedback(false), limitValue(0), hasSparseTextures(0), copyTextureSupport(0),
      isGLES20(false), limitScale(1.0f), shaderLevelFeatures(0)
{
    std::memset(formatCaps, 0, sizeof(formatCaps));
    backBufferFormatHint = 0;
    std::memset(supportsTextureFormat, 0, sizeof(supportsTextureFormat));
    std::memset(supportsRenderTextureFormat, 0, sizeof(supportsRenderTextureFormat));
    // Only render-texture formats 7 and 9 count as supported before detection.
    supportsRenderTextureFormat[7] = true;
    supportsRenderTextureFormat[9] = true;
    for (bool& flag : supportsRenderTextureFormatFlag2)
        flag = true;
    // All 64 bits start set, so a mask excludes nothing until it is overwritten.
    for (uint64_t& mask : msaaSampleCountMasks)
        mask = ~uint64_t(0);
    std::memset(metalLimits, 0, sizeof(metalLimits));
    std::memset(limitFlags, 0, sizeof(limitFlags));
    hasLightPrePass = false;
    hasHiddenSurfaceRemoval = false;
    hasDeferredShading = false;
    std::memset(apiFlags, 0, sizeof(apiFlags));
    // Zeroing by bytes works because both blocks hold just integers and flags. A member with a
    // constructor, such as a string, would be corrupted here.
    std::memset(&gles, 0, sizeof(gles));
    std::memset(&metal, 0, sizeof(metal));
}

// Linear search of the types listed in the GLES block. With the default count of 0 every type is
// refused.
bool GraphicsCaps::IsShaderTypeSupported(int32_t programType) const
{
    // The count is stored apart from the array, so it is capped at the array's 8 entries before
    // the loop.
    int count = gles.supportedShaderTypeCount;
    if (count > kMaxSupportedShaderTypes)
        count = kMaxSupportedShaderTypes;
    for (int i = 0; i < count; ++i)
        if (gles.supportedShaderTypes[i] == programType)
            return true;
    return false;
}

// Only the text goes; limits, flags and IDs keep their values until ResetGraphicsCaps().
void GraphicsCaps::ClearStrings()
{
    rendererString.clear();
    vendorString.clear();
    versionString.clear();
    fixedVersionString.clear();
    driverVersionString.clear();
}

void GraphicsCaps::FinishDetection(int32_t physicalMemoryMB, int32_t renderer)
{
    // Both paths need the shader capability bit and render-texture format 1. The else branch
    // clears the flags, so a second run leaves nothing from the first.
    if ((shaderCaps & kShaderCapsDeferredCandidate) != 0 && supportsRenderTextureFormat[1])
    {
        // An unknown size (0) passes. Otherwise 450 MB is the smallest that does: 449 fails.
        hasLightPrePass = physicalMemoryMB == 0 || physicalMemoryMB > 449;
        // Deferred shading is the stricter path: on top of light pre-pass it needs at least 4
        // render targets.
        hasDeferredShading = hasLightPrePass && maxRenderTargets > 3;
    }
    else
    {
        hasLightPrePass = false;
        hasDeferredShading = false;
    }
    // Metal can only lose deferred shading here; hasLightPrePass stays as computed.
    if (renderer == kRendererMetal)
        hasDeferredShading = hasDeferredShading && metal.isGPUFamily2;
    // Comes last so that subscribers see the derived flags already settled.
    GetEngineCallbacks().graphicsCapsFinished.Invoke();
}

core::string GraphicsCaps::CheckRequirements(int32_t renderer, bool linearColorSpace) const
{
    char text[512];
    const char* gpu = rendererString.c_str();
    // Tested before any version, so a GPU failing both tests is reported for linear rendering.
    if (!hasSRGB && renderer != kRendererNone && linearColorSpace)
    {
        snprintf(text, sizeof(text), "Your GPU (%s) or driver doesn't support linear rendering", gpu);
        return core::string(text);
    }
    const int major = gles.majorVersion, minor = gles.minorVersion;
    // Folds the version into one number for comparison: 3.1 becomes 31, which passes the ES 3.0
    // test (30) and the ES 3.1 test (31).
    const int version = 10 * major + minor;
    const char* format = nullptr;
    if (renderer == kRendererOpenGLES2 || renderer == kRendererOpenGLES3)
    {
        switch (gles.featureLevel)
        {
            case 1:
                if (version < 20)
                    format = "OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i";
                break;
            case 2:
                // Version 0 means no version was recorded, so this message leaves the number out
                // instead of printing 0.0.
                if (version == 0)
                {
                    snprintf(text, sizeof(text), "Your GPU (%s) or driver doesn't support OpenGL ES 3", gpu);
                    return core::string(text);
                }
                if (version < 30)
                    format = "OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i";
                break;
            case 3:
            case 4:
                if (version < 31)
                    format = "OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i";
                break;
            default:
                break;
        }
    }
    else if (renderer == kRendererGLSL && version < 32)
        format = "OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i";
    // Reached with null when no version test failed, and for renderers that have none, such as
    // Metal.
    if (format == nullptr)
        return core::string();
    // All the formats take the GPU name, then major and minor, in that order; a new one must do
    // the same.
    snprintf(text, sizeof(text), format, gpu, major, minor);
    return core::string(text);
}

namespace
{
// The holder is made at first use, so it exists whatever order static data is set up in; the record
// itself is made by the runtime's initialisation (or the first query before it) and goes with the
// runtime's clean-up.
RegisteredGlobal<GraphicsCaps>& Holder()
{
    static RegisteredGlobal<GraphicsCaps> s_Holder("gGraphicsCaps", "GraphicsCaps", kMemGfxDevice, 16,
                                                   kRegisteredGlobalCreateOnInitialize, 0);
    return s_Holder;
}
// Registered while the program's static data is set up, before the runtime initialises.
const bool s_HolderRegistered = (Holder(), true);
}  // namespace

GraphicsCaps& GraphicsCapsInstance()
{
    RegisteredGlobal<GraphicsCaps>& holder = Holder();
    if (!holder.IsCreated())
        holder.Create();
    return *holder;
}

// Asks without creating the record, unlike GraphicsCapsInstance().
bool IsGraphicsCapsCreated()
{
    (void)s_HolderRegistered;
    return Holder().IsCreated();
}

void ResetGraphicsCaps()
{
    // Assigns over the existing object, so references obtained earlier stay valid and see the
    // defaults.
    GraphicsCapsInstance() = GraphicsCaps();
}
