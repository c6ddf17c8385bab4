#include "Runtime/GfxDevice/Metal/MetalRenderSurfaces.h"
#include <cstdio>
#include <string>
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/GfxDevice/Metal/RenderSurfaceMetal.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
struct RenderFormatRow
{
    MTKPixelFormat linear;
    MTKPixelFormat sRGB;
};

// By render-texture format. Formats the layer has no pixel format for stay Invalid: a surface of one of them is
// refused rather than made in a format of another layout (which would read back and sample wrongly).
const RenderFormatRow kRenderFormats[26] = {
    {kMTKPixelFormatBGRA8Unorm, kMTKPixelFormatBGRA8Unorm_sRGB},   // 0
    {kMTKPixelFormatInvalid, kMTKPixelFormatInvalid},              // 1 depth: the depth surface holds the texture
    {kMTKPixelFormatRGBA16Float, kMTKPixelFormatRGBA16Float},      // 2
    {kMTKPixelFormatInvalid, kMTKPixelFormatInvalid},              // 3 shadow map: the same
    {kMTKPixelFormatInvalid, kMTKPixelFormatInvalid},              // 4 RGB565: not in the layer
    {kMTKPixelFormatInvalid, kMTKPixelFormatInvalid},              // 5 ARGB4444: not in the layer
    {kMTKPixelFormatInvalid, kMTKPixelFormatInvalid},              // 6 ARGB1555: not in the layer
    {kMTKPixelFormatRGBA8Unorm, kMTKPixelFormatRGBA8Unorm_sRGB},   // 7
    {kMTKPixelFormatRGB10A2Unorm, kMTKPixelFormatRGB10A2Unorm},    // 8
    {kMTKPixelFormatInvalid, kMTKPixelFormatInvalid},              // 9 RG11B10Float: not in the layer
    {kMTKPixelFormatInvalid, kMTKPixelFormatInvalid},              // 10 RGBA16Unorm: not in the layer
    {kMTKPixelFormatRGBA32Float, kMTKPixelFormatRGBA32Float},      // 11
    {kMTKPixelFormatRG32Float, kMTKPixelFormatRG32Float},          // 12
    {kMTKPixelFormatRG16Float, kMTKPixelFormatRG16Float},          // 13
    {kMTKPixelFormatR32Float, kMTKPixelFormatR32Float},            // 14
    {kMTKPixelFormatR16Float, kMTKPixelFormatR16Float},            // 15
    {kMTKPixelFormatR8Unorm, kMTKPixelFormatInvalid},              // 16 (no sRGB R8 in the layer)
    {kMTKPixelFormatInvalid, kMTKPixelFormatInvalid},              // 17 RGBA32Uint: not in the layer
    {kMTKPixelFormatInvalid, kMTKPixelFormatInvalid},              // 18 RG32Uint: not in the layer
    {kMTKPixelFormatInvalid, kMTKPixelFormatInvalid},              // 19 R32Uint: not in the layer
    {kMTKPixelFormatBGRA8Unorm, kMTKPixelFormatBGRA8Unorm_sRGB},   // 20
    {kMTKPixelFormatInvalid, kMTKPixelFormatInvalid},              // 21
    {kMTKPixelFormatInvalid, kMTKPixelFormatInvalid},              // 22 RG11B10Float: not in the layer
    {kMTKPixelFormatInvalid, kMTKPixelFormatInvalid},              // 23 RG16Unorm: not in the layer
    {kMTKPixelFormatInvalid, kMTKPixelFormatInvalid},              // 24 RGBA16Uint: not in the layer
    {kMTKPixelFormatRG8Unorm, kMTKPixelFormatInvalid},             // 25 (no sRGB RG8 in the layer)
};

uint32_t FullChain(uint32_t width, uint32_t height, uint32_t depth)
{
    uint32_t largest = width > height ? width : height;
    if (depth > largest)
        largest = depth;
    uint32_t levels = 1;
    for (; largest > 1; largest >>= 1)
        ++levels;
    return levels;
}

// The descriptor every texture of the surface starts from; false for a size, dimension or sample count no texture
// can have.
// The largest sample count up to the one asked for that the device renders (counts are powers of two).
uint32_t SupportedSamples(const MTKDevice& device, uint32_t requested)
{
    uint32_t samples = requested >= 4 ? 4 : requested >= 2 ? 2 : 1;
    if (!device.respondsToSupportsTextureSampleCount())
        return samples;
    while (samples > 1 && !device.supportsTextureSampleCount(samples))
        samples >>= 1;
    return samples;
}

bool SurfaceDescriptor(const MTKDevice& device, const RenderSurfaceMetal& surface, MTKPixelFormat format, MTKTextureSettings& out)
{
    if (surface.width < 1 || surface.height < 1 || surface.samples < 0)
        return false;
    const uint32_t requested = (surface.metalFlags & kMetalSurfaceMSAAContinuation) != 0 || surface.samples < 1 ? 1u : uint32_t(surface.samples);
    out = MTKTextureSettings();
    out.pixelFormat = format;
    out.width = uint32_t(surface.width);
    out.height = uint32_t(surface.height);
    out.sampleCount = SupportedSamples(device, requested);
    switch (surface.dimension)
    {
    case 2:
        out.textureType = out.sampleCount >= 2 ? kMTKTextureType2DMultisample : kMTKTextureType2D;
        break;
    case 3:
        out.textureType = kMTKTextureType3D;
        out.depth = surface.depth < 1 ? 1u : uint32_t(surface.depth);
        break;
    case 4:
        out.textureType = kMTKTextureTypeCube;
        break;
    case 5:
        out.textureType = kMTKTextureType2DArray;
        out.arrayLength = surface.depth < 1 ? 1u : uint32_t(surface.depth);
        break;
    default:
        return false;
    }
    // Only 2D surfaces are multisampled.
    if (out.sampleCount >= 2 && out.textureType != kMTKTextureType2DMultisample)
        return false;
    if ((surface.flags & kMetalSurfaceHasMips) != 0 && out.sampleCount == 1)
        out.mipmapLevelCount = FullChain(out.width, out.height, out.textureType == kMTKTextureType3D ? out.depth : 1);
    out.usage = kMTKTextureUsageShaderRead | kMTKTextureUsageRenderTarget;
    // Only textures made for random writes get the shader-write usage: the layer makes them storage images, which
    // not every format the others use can be.
    if ((surface.flags & kMetalSurfaceRandomWrite) != 0)
        out.usage |= kMTKTextureUsageShaderWrite;
    // Memoryless storage where the device has it (the capability follows its OS version); elsewhere the surface
    // gets ordinary storage and keeps its pixels.
    if ((surface.flags & kMetalSurfaceMemoryless) != 0 && GraphicsCapsInstance().hasMemorylessRenderTextures)
    {
        out.usage = kMTKTextureUsageRenderTarget;
        out.storageMode = kMTKStorageModeMemoryless;
    }
    return true;
}

MTKTexture* ResolveTexture(MTKDevice* device, const MTKTextureSettings& descriptor, const MTKTexture* source)
{
    MTKTextureSettings single = descriptor;
    single.sampleCount = 1;
    single.textureType = kMTKTextureType2D;
    single.usage = kMTKTextureUsageShaderRead | kMTKTextureUsageRenderTarget | (descriptor.usage & kMTKTextureUsageShaderWrite);
    if (single.storageMode == kMTKStorageModeMemoryless)
        single.storageMode = kMTKStorageModePrivate;
    MTKTexture* resolve = MTKTexture::Create(device, single);
    if (resolve != nullptr && source != nullptr && source->label()[0] != '\0')
        resolve->setLabel((std::string(source->label()) + " resolved").c_str());
    return resolve;
}

// The message goes to the caller when it keeps them (to print each distinct one once), else to the console.
void Refuse(const RenderSurfaceMetal& surface, const char* what, int format, std::string* refusal)
{
    char text[192];
    snprintf(text, sizeof(text), "Metal: %s surface %dx%d (format %d, %d samples, dimension %d) cannot be made, nothing is drawn into it\n", what,
             surface.width, surface.height, format, surface.samples, surface.dimension);
    if (refusal != nullptr)
        *refusal = text;
    else
        ConsolePrintf("%s", text);
}
}

bool IsMemorylessSurface(const RenderSurfaceMetal& surface)
{
    const MTKTexture* texture = surface.resolveTexture != nullptr ? surface.resolveTexture : surface.texture;
    return texture != nullptr && texture->storageMode() == kMTKStorageModeMemoryless;
}

MTKPixelFormat MetalRenderTextureFormatOf(int renderTextureFormat, bool sRGB)
{
    if (renderTextureFormat < 0 || renderTextureFormat >= 26)
        return kMTKPixelFormatInvalid;
    const RenderFormatRow& row = kRenderFormats[renderTextureFormat];
    return sRGB ? row.sRGB : row.linear;
}

uint32_t MetalReadbackFormatOf(MTKPixelFormat format)
{
    switch (format)
    {
    case kMTKPixelFormatRGBA8Unorm:
    case kMTKPixelFormatRGBA8Unorm_sRGB:
        return 4;
    case kMTKPixelFormatRGBA16Float:
        return 17;
    case kMTKPixelFormatRGBA32Float:
        return 20;
    default:
        return 14;
    }
}

uint32_t MetalExactReadbackFormatOf(MTKPixelFormat format)
{
    switch (format)
    {
    case kMTKPixelFormatBGRA8Unorm:
    case kMTKPixelFormatBGRA8Unorm_sRGB:
        return 14;
    case kMTKPixelFormatRGBA8Unorm:
    case kMTKPixelFormatRGBA8Unorm_sRGB:
    case kMTKPixelFormatRGBA16Float:
    case kMTKPixelFormatRGBA32Float:
        return MetalReadbackFormatOf(format);
    default:
        return 0;
    }
}

bool IsDepthOnlyRenderTextureFormat(int renderTextureFormat)
{
    return renderTextureFormat == 1 || renderTextureFormat == 3;
}

bool CreateMetalColorTextures(MTKDevice* device, RenderSurfaceMetal& surface, int renderTextureFormat, std::string* refusal)
{
    // A depth-only render texture renders into and samples its depth surface; its colour surface only completes the
    // pair and gets no texture (the pass has no colour attachment), as it has no storage on OpenGL ES.
    if ((surface.flags & kMetalSurfaceExternal) != 0 || IsDepthOnlyRenderTextureFormat(renderTextureFormat))
        return true;
    const MTKPixelFormat format = MetalRenderTextureFormatOf(renderTextureFormat, (surface.flags & kMetalSurfaceSRGB) != 0);
    MTKTextureSettings descriptor;
    if (device == nullptr || format == kMTKPixelFormatInvalid || !SurfaceDescriptor(*device, surface, format, descriptor))
    {
        Refuse(surface, "colour", renderTextureFormat, refusal);
        return false;
    }
    if (surface.texture == nullptr)
        surface.texture = MTKTexture::Create(device, descriptor);
    MTKReleaseAndClear(surface.resolveTexture);
    if (surface.texture != nullptr && descriptor.sampleCount >= 2)
        surface.resolveTexture = ResolveTexture(device, descriptor, surface.texture);
    if (surface.texture == nullptr || (descriptor.sampleCount >= 2 && surface.resolveTexture == nullptr))
    {
        ReleaseRenderSurfaceTextures(surface);
        Refuse(surface, "colour", renderTextureFormat, refusal);
        return false;
    }
    return true;
}

bool CreateMetalDepthTextures(MTKDevice* device, RenderSurfaceMetal& surface, int depthKind, std::string* refusal)
{
    if (depthKind < 0 || depthKind > 2)
    {
        Refuse(surface, "depth", depthKind, refusal);
        return false;
    }
    surface.depthFormat = depthKind;
    if ((surface.flags & kMetalSurfaceExternal) != 0 || depthKind == 0)
        return true;
    // The layer renders depth and stencil through one view, so depth and stencil share one texture (as the
    // display's depth buffer does) instead of a separate Stencil8 texture.
    const MTKPixelFormat format = depthKind == 2 ? kMTKPixelFormatDepth32Float_Stencil8 : kMTKPixelFormatDepth32Float;
    MTKTextureSettings descriptor;
    if (device == nullptr || !SurfaceDescriptor(*device, surface, format, descriptor))
    {
        Refuse(surface, "depth", depthKind, refusal);
        return false;
    }
    if (surface.texture == nullptr)
        surface.texture = MTKTexture::Create(device, descriptor);
    MTKReleaseAndClear(surface.stencilTexture);
    MTKReleaseAndClear(surface.depthResolveTexture);
    MTKReleaseAndClear(surface.stencilResolveTexture);
    if (surface.texture == nullptr)
    {
        Refuse(surface, "depth", depthKind, refusal);
        return false;
    }
    if (depthKind == 2)
        surface.stencilTexture = MTKRetain(surface.texture);
    const bool depthResolve = GraphicsCapsInstance().metal.hasMSAADepthResolve;
    // With multisample depth resolve, a multisampled depth surface resolves into single-sample depth (stencil with
    // it: one texture holds both).
    if (descriptor.sampleCount >= 2 && depthResolve)
    {
        surface.depthResolveTexture = ResolveTexture(device, descriptor, surface.texture);
        if (surface.depthResolveTexture == nullptr)
        {
            ReleaseRenderSurfaceTextures(surface);
            Refuse(surface, "depth", depthKind, refusal);
            return false;
        }
        if (depthKind == 2)
            surface.stencilResolveTexture = MTKRetain(surface.depthResolveTexture);
    }
    // Without it, a continued multisampled pass draws into single-sample depth instead.
    if (surface.samples >= 2 && (surface.metalFlags & kMetalSurfaceMSAAContinuation) != 0 && !depthResolve)
    {
        surface.depthResolveTexture = ResolveTexture(device, descriptor, surface.texture);
        if (depthKind == 2)
            surface.stencilResolveTexture = MTKRetain(surface.depthResolveTexture);
    }
    return true;
}
