#include "Runtime/GfxDevice/Metal/MetalTextures.h"
#include <cstdio>
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKSamplerState.h"
#include "Runtime/Graphics/GfxFormat.h"

namespace
{
struct FormatRow
{
    uint32_t engine;
    MTKPixelFormat pixelFormat;
    uint32_t convertTo;
};

// Engine formats by number: 1-52 the plain channel formats (R, RG, RGB, RGBA in sRGB, UNorm, ... float), 61 Alpha8,
// 63-66 BGR(A)8, 53-55 the 16-bit packed ones, 80-81 ARGB8, 89-94 DXT1/3/5, 95-102 BC4 to BC7. Three-channel and
// packed formats have no layer format and are converted to RGBA8 of their colour space.
const FormatRow kRows[] = {
    {4, kMTKPixelFormatRGBA8Unorm_sRGB, 0},
    {8, kMTKPixelFormatRGBA8Unorm, 0},
    {5, kMTKPixelFormatR8Unorm, 0},
    {6, kMTKPixelFormatRG8Unorm, 0},
    {45, kMTKPixelFormatR16Float, 0},
    {46, kMTKPixelFormatRG16Float, 0},
    {48, kMTKPixelFormatRGBA16Float, 0},
    {49, kMTKPixelFormatR32Float, 0},
    {50, kMTKPixelFormatRG32Float, 0},
    {52, kMTKPixelFormatRGBA32Float, 0},
    {61, kMTKPixelFormatA8Unorm, 0},
    {64, kMTKPixelFormatBGRA8Unorm_sRGB, 0},
    {66, kMTKPixelFormatBGRA8Unorm, 0},
    {56, kMTKPixelFormatRGB10A2Unorm, 0},
    {3, kMTKPixelFormatRGBA8Unorm_sRGB, 4},
    {7, kMTKPixelFormatRGBA8Unorm, 8},
    {63, kMTKPixelFormatRGBA8Unorm_sRGB, 4},
    {65, kMTKPixelFormatRGBA8Unorm, 8},
    {80, kMTKPixelFormatRGBA8Unorm_sRGB, 4},
    {81, kMTKPixelFormatRGBA8Unorm, 8},
    {53, kMTKPixelFormatRGBA8Unorm, 8},
    {54, kMTKPixelFormatRGBA8Unorm, 8},
    {55, kMTKPixelFormatRGBA8Unorm, 8},
    // DXT1/3/5 are the layer's BC1/2/3 (Metal's desktop families carry them; lavapipe samples them).
    {89, kMTKPixelFormatBC1_RGBA_sRGB, 0},
    {90, kMTKPixelFormatBC1_RGBA, 0},
    {91, kMTKPixelFormatBC2_RGBA_sRGB, 0},
    {92, kMTKPixelFormatBC2_RGBA, 0},
    {93, kMTKPixelFormatBC3_RGBA_sRGB, 0},
    {94, kMTKPixelFormatBC3_RGBA, 0},
    {47, kMTKPixelFormatRGBA16Float, 48},
    {51, kMTKPixelFormatRGBA32Float, 52},
    // The GI lightmaps' shared-exponent RGB, and a 16-bit single channel, which OpenGL ES samples as red.
    {59, kMTKPixelFormatRGB9E5Float, 0},
    {62, kMTKPixelFormatR16Unorm, 0},
    // Packed BGRA 4:4:4:4 and ARGB float have no layer format.
    {75, kMTKPixelFormatRGBA8Unorm, 8},
    {82, kMTKPixelFormatRGBA32Float, 52},
    // BC4 to BC7, which the platform's desktop families and lavapipe sample as OpenGL ES on Mesa does.
    {95, kMTKPixelFormatBC4_RUnorm, 0},
    {96, kMTKPixelFormatBC4_RSnorm, 0},
    {97, kMTKPixelFormatBC5_RGUnorm, 0},
    {98, kMTKPixelFormatBC5_RGSnorm, 0},
    {99, kMTKPixelFormatBC6H_RGBUfloat, 0},
    {100, kMTKPixelFormatBC6H_RGBFloat, 0},
    {101, kMTKPixelFormatBC7_RGBAUnorm_sRGB, 0},
    {102, kMTKPixelFormatBC7_RGBAUnorm, 0},
};

MTKSamplerAddressMode AddressMode(int32_t wrap)
{
    switch (wrap)
    {
        case 0: return kMTKSamplerAddressModeRepeat;
        case 2: return kMTKSamplerAddressModeMirrorRepeat;
        case 3: return kMTKSamplerAddressModeMirrorClampToEdge;
        default: return kMTKSamplerAddressModeClampToEdge;
    }
}
}

MetalUploadFormat MetalUploadFormatOf(uint32_t engineFormat)
{
    for (const FormatRow& row : kRows)
        if (row.engine == engineFormat)
            return MetalUploadFormat{row.pixelFormat, row.convertTo};
    // A compressed format the layer cannot sample is decoded to the plain format its fallback chain ends in.
    if (engineFormat > 0 && engineFormat < kGfxFormatCount && IsCompressedGfxFormat(engineFormat))
    {
        const uint32_t plain = IsSRGBGfxFormat(engineFormat) ? 4 : 8;
        return MetalUploadFormat{plain == 4 ? kMTKPixelFormatRGBA8Unorm_sRGB : kMTKPixelFormatRGBA8Unorm, plain};
    }
    return MetalUploadFormat{};
}

int MetalUploadLevelCount(uint32_t engineFormat, int width, int height, int depth, int mips, bool cube)
{
    int largest = width > height ? width : height;
    largest = depth > largest ? depth : largest;
    int chain = 1;
    for (; largest > 1; largest >>= 1)
        ++chain;
    // The PVRTC texture formats: 30 and 31 two bits per pixel, 32 and 33 four.
    const uint32_t textureFormat = engineFormat < kGfxFormatCount ? GfxFormatToTextureFormat(engineFormat) : 0;
    int dropped = 0;
    if (textureFormat == 30 || textureFormat == 31)
        dropped = 4;
    else if (textureFormat == 32 || textureFormat == 33)
        dropped = cube ? 4 : 3;
    const int kept = mips - dropped > 1 ? mips - dropped : 1;
    return kept < chain ? kept : chain;
}

MTKSamplerState* MetalSamplerCache::Get(MTKDevice* device, const GfxSamplerDesc& desc)
{
    const int32_t anisotropy = desc.anisotropy < 1 ? 1 : desc.anisotropy > 16 ? 16 : desc.anisotropy;
    const int32_t filter = desc.filter < 0 ? 0 : desc.filter > 2 ? 2 : desc.filter;
    char key[96];
    snprintf(key, sizeof(key), "%d/%d%d%d/%d/%d/%g", filter, desc.wrapU, desc.wrapV, desc.wrapW, anisotropy, desc.hasMipmaps ? 1 : 0,
             static_cast<double>(desc.mipBias));
    auto found = m_States.find(key);
    if (found != m_States.end())
        return found->second;
    MTKSamplerDescriptor descriptor;
    descriptor.minFilter = filter == 0 ? kMTKSamplerMinMagFilterNearest : kMTKSamplerMinMagFilterLinear;
    descriptor.magFilter = descriptor.minFilter;
    descriptor.mipFilter = !desc.hasMipmaps ? kMTKSamplerMipFilterNotMipmapped : filter == 2 ? kMTKSamplerMipFilterLinear : kMTKSamplerMipFilterNearest;
    descriptor.sAddressMode = AddressMode(desc.wrapU);
    descriptor.tAddressMode = AddressMode(desc.wrapV);
    descriptor.rAddressMode = AddressMode(desc.wrapW);
    descriptor.maxAnisotropy = static_cast<uint32_t>(anisotropy);
    char label[64];
    snprintf(label, sizeof(label), "Sampler_flt%i_wrap%i%i%i", filter, desc.wrapU, desc.wrapV, desc.wrapW);
    descriptor.label = label;
    MTKSamplerState* state = device->newSamplerStateWithDescriptor(&descriptor);
    if (state != nullptr)
        m_States[key] = state;
    return state;
}

void MetalSamplerCache::Clear()
{
    for (auto& entry : m_States)
        entry.second->release();
    m_States.clear();
}
