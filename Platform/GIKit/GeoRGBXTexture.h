// The kit's RGBX texture (a system's normal texture): int32 width, int32 height, then 4 bytes a texel.
#pragma once
#include <cstdint>
#include "Platform/GIKit/GeoStream.h"

namespace Geo
{
class GeoRGBXTexture
{
public:
    static GeoRGBXTexture* Create();
    // Reads the texture from the stream; the argument picks a mip level, -1 all there are (one here).
    bool Load(IGeoInputStream& stream, int level);
    void Release();

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    const uint32_t* GetTexels() const { return m_Texels; }

    // Made through Create, so that it lives in the kit's memory and leaves through Release.
    GeoRGBXTexture() = default;

private:
    void FreeTexels();

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    uint32_t* m_Texels = nullptr;
};
} // namespace Geo
