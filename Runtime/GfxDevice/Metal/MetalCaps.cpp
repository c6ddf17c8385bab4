/*
 * Fills the engine's capability record for a Metal device, mixing fixed values with answers from
 * the device. Feature-set support, memory size, sample counts, OS version and the layer's profile
 * decide the variable entries; the rest are constants. The device is only queried, and the results
 * live entirely in the caller's record.
 */
#include "Runtime/GfxDevice/Metal/MetalCaps.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
// The platform's feature sets: iOS GPU family 2 first version, family 3 first and second version.
const uint32_t kFeatureSetFamily2 = 1;
const uint32_t kFeatureSetFamily3 = 4;
const uint32_t kFeatureSetFamily3v2 = 7;

bool InRanges(int format)
{
    // Legacy texture formats accepted whatever the GPU family; numbers in the gaps, such as 9 to
    // 12, are refused here.
    return (format >= 1 && format <= 8) || (format >= 13 && format <= 22) || (format >= 30 && format <= 33) || (format >= 41 && format <= 47) ||
           format == 62 || format == 63;
}

float VideoMemoryMB(uint64_t physicalBytes)
{
    // Rounds the memory up to a power of two in megabytes and reports a quarter of it: 2000 MB
    // becomes 2048, which gives 512. The division is on integers, so a rounded size below 4 MB
    // gives 0.
    uint64_t megabytes = physicalBytes >> 20;
    uint64_t rounded = 1;
    while (rounded < megabytes)
        rounded <<= 1;
    return static_cast<float>(rounded / 4);
}
}

void FillMetalGraphicsCaps(GraphicsCaps& caps, const MTKDevice& device)
{
    ConsolePrintf("Initializing Metal device caps: %s\n", device.name());
    const bool family2 = device.supportsFeatureSet(kFeatureSetFamily2);
    const bool family3 = device.supportsFeatureSet(kFeatureSetFamily3);
    const bool family3v2 = device.supportsFeatureSet(kFeatureSetFamily3v2);

    caps.rendererString = device.name();
    caps.vendorString = "Apple";
    caps.versionString = "Metal";
    caps.fixedVersionString = "Metal";
    caps.driverVersionString = "Metal";
    caps.vendorID = 0;
    caps.rendererID = 0;
    caps.shaderCaps = 0xcff7;
    caps.activeTier = 1;
    caps.vertexChannelMask = 134;
    caps.videoMemoryMB = VideoMemoryMB(device.physicalMemory());
    caps.usesReversedZ = true;
    caps.usesOpenGLProjection = false;
    caps.maxAnisotropy = 16;
    caps.maxCombinedTextureUnits = 31;
    caps.maxTextureSize = 4096;
    caps.maxCubeMapSize = 4096;
    caps.maxRenderbufferSize = 4096;
    caps.maxTextureArrayLayers = 2048;
    caps.maxRenderTargets = 4;
    caps.maxImageUnits = 8;
    caps.hasAnisoFilter = true;
    caps.hasTextureMaxLevel = true;
    caps.hasMSAARenderbuffers = true;
    caps.hasDrawBuffersBlend = true;
    caps.hasTimerQuery = false;
    // Left false: the flag it would follow (store and resolve) is only known further down.
    caps.hasMemorylessMSAARenderTextures = false;
    // Formats 48 to 59 fall outside InRanges and depend on the family 2 feature set alone.
    for (int format = 0; format < kLegacyTextureFormatCount; ++format)
        caps.supportsTextureFormat[format] = InRanges(format) || (format >= 48 && format <= 59 && family2);
    for (int format = 0; format < kRenderTextureFormatCount; ++format)
        if (format != 7 && format != 9)
            caps.supportsRenderTextureFormat[format] = format != 20 && format != 21;
    caps.hasMirrorOnce = false;
    caps.isDesktopGL2 = false;
    caps.hasTransformFeedback = false;
    caps.has3DTextures = true;
    caps.hasSRGB = true;
    caps.has2DArrayAnd3DTextures = true;
    // Cube arrays only where the Vulkan device samples cube-array images (the layer refuses them elsewhere).
    caps.hasCubeArrayTextures = device.supportsCubeArrayTextures();
    caps.hasDepthTextures = true;
    caps.hasDepthStencilTextures = true;
    caps.npotSupport = 2;
    caps.npotSupport2 = 2;
    // A clear that does not cover the whole target is drawn by the engine as a quad.
    caps.textureFlag12 = false;
    caps.textureFlag22 = true;
    caps.textureFlag23 = true;
    static const int32_t kLimits[13] = {15, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 15, 15};
    for (int i = 0; i < 13; ++i)
        caps.metalLimits[i] = kLimits[i];
    caps.limitFlags[0] = false;
    caps.copyTextureSupport = 31;
    caps.isGLES20 = false;

    // Bit n stands for n samples, so counts 1, 2 and 4 give 2 + 4 + 16 = 22 and bit 0 stays clear.
    // The mask is 64 bits wide because a count of 32 needs bit 32.
    uint64_t sampleMask = 0;
    for (uint32_t count = 1; count <= 32; ++count)
        if (!device.respondsToSupportsTextureSampleCount() || device.supportsTextureSampleCount(count))
            sampleMask |= uint64_t(1) << count;
    // Taken by reference so the assignment reaches the record; each entry gets the same mask.
    for (uint64_t& mask : caps.msaaSampleCountMasks)
        mask = sampleMask;

    const uint32_t os = device.osVersion();
    caps.hasMemorylessRenderTextures = os > 99999;
    caps.metal.swapStencilFacesWhenFlipped = os < 80100;
    caps.metal.hasStoreAndMultisampleResolve = family3v2;
    caps.metal.hasMSAADepthResolve = family3;
    caps.metal.hasIndirectDraw = family3;
    // True only when the device reports neither family 3 feature set.
    caps.metal.clearMSAAContinuationOnUnbind = !family3 && !family3v2;
    caps.metal.hasTextureViewSliceLevel = device.profile().hasTextureViewSliceLevel;
    caps.metal.hasTextureUsage = device.profile().hasTextureDescriptorUsage;
    caps.metal.isGPUFamily2 = family2;
}
