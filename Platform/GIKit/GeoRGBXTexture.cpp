/*
 * Creates, loads and frees a texture whose object and texels are separate blocks from the kit's
 * allocator. Load drops the old texels first and records the size last, so a failed header or
 * texel read leaves the texture empty.
 */
#include "Platform/GIKit/GeoRGBXTexture.h"
#include <new>
#include "Platform/GIKit/GeoAllocator.h"

Geo::GeoRGBXTexture* Geo::GeoRGBXTexture::Create()
{
    return GeoNewZeroed<GeoRGBXTexture>(8, __FILE__, __LINE__, "GeoRGBXTexture");
}

bool Geo::GeoRGBXTexture::Load(IGeoInputStream& stream, int)
{
    FreeTexels();
    int32_t width = 0;
    int32_t height = 0;
    if (stream.Read(&width, 4, 1) != 1 || stream.Read(&height, 4, 1) != 1 || width < 0 || height < 0)
        return false;
    // 64-bit size, checked against the rest of the stream before anything is allocated.
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u;
    if (bytes > BytesLeft(stream))
        return false;
    // A zero side is accepted: 0 × 8 gives 0 bytes, and the texel pointer stays null.
    if (bytes > 0)
    {
        m_Texels = static_cast<uint32_t*>(GeoAlignedMalloc(static_cast<size_t>(bytes), 16, __FILE__, __LINE__, "RGBX texels"));
        if (m_Texels == nullptr || stream.Read(m_Texels, static_cast<size_t>(bytes), 1) != 1)
        {
            FreeTexels();
            return false;
        }
    }
    m_Width = width;
    m_Height = height;
    return stream.IsOk();
}

void Geo::GeoRGBXTexture::FreeTexels()
{
    GeoAlignedFree(m_Texels, __FILE__, __LINE__, "RGBX texels");
    m_Texels = nullptr;
    m_Width = 0;
    m_Height = 0;
}

void Geo::GeoRGBXTexture::Release()
{
    FreeTexels();
    // The object was built by placement new in kit memory, so it is destroyed by hand and not with
    // delete.
    this->~GeoRGBXTexture();
    GeoAlignedFree(this, __FILE__, __LINE__, "GeoRGBXTexture");
}
