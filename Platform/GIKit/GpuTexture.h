// The kit's view of an output texture: it writes a system's results through the updater's pointer,
// row pitch and pixel format, and never sees a device texture.
#pragma once
#include <cstdint>
#include "Platform/GIKit/ThreadGroup.h"

namespace Enlighten
{
// Kit pixel formats of output textures: four 8-bit channels, or one RGB9e5 shared-exponent word.
enum GpuTextureFormat : int32_t
{
    kGpuTextureRGBA8 = 3,
    kGpuTextureRGB9E5 = 11,
};

class IGpuTextureUpdater : public Geo::IGeoReleasable
{
public:
    virtual void* GetTextureData() = 0;
    virtual int32_t GetRowPitch() const = 0;
    virtual int32_t GetFirstValue() const = 0;
    virtual int32_t GetSecondValue() const = 0;
    // The kit brackets every write of a system's rectangle with the first and third of these (an
    // implementation may hold a lock between them); the other two are told of output state changes.
    virtual void BeginTextureUpdate() = 0;
    virtual void OutputStateChanged() = 0;
    virtual void EndTextureUpdate() = 0;
    virtual void OutputStateReset() = 0;
    virtual bool IsFormatCompatible(int32_t format) const = 0;
};

class IGpuTexture : public Geo::IGeoReleasable
{
public:
    virtual IGpuTextureUpdater* GetTextureUpdater() = 0;
};

// The kit's texel encodings of its outputs.
uint32_t EncodeRGB9E5(float r, float g, float b);
void DecodeRGB9E5(uint32_t packed, float& r, float& g, float& b);
// RGBM with a range of 5 (the engine's decode of RGBM lightmaps): rgb / (m × 5), m rounded up to 1/255.
void EncodeRGBM(float r, float g, float b, uint8_t out[4]);
} // namespace Enlighten
