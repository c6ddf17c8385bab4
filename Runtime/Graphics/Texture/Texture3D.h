// Texture3D: a volume texture; its texel block holds mip level after mip level, each level all its
// slices, with one pixel of spare bytes after the texels.
#pragma once
#include "Runtime/Graphics/Texture/TexelBlockTexture.h"

class Texture3D : public TexelBlockTexture
{
    VELMO_NATIVE_CLASS(Texture3D)

    Texture3D(MemoryLabel label, ObjectCreationMode mode) : TexelBlockTexture(label, mode) {}

    VELMO_DECLARE_OBJECT_TRANSFERS

    int32_t GetDimension() const override { return 3; }
    void FillAsyncUploadRequest(AsyncUploadRequest& request, int32_t skip) override;
    // False (logged, nothing changed) for sizes the device or the limits refuse and for block formats.
    bool InitTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipMaps);
    void RebuildMipMaps() override;
    void UploadTexture() override;

protected:
    const char* StoredShapeProblem(int64_t byteCount) const override;
    int64_t SpareBytes() const override { return GetBytesPerPixel(m_Format); }
};

// Bytes of a volume's levels below mipCount.
int64_t ComputeVolumeTextureSize(int32_t width, int32_t height, int32_t depth, TextureFormat format, int32_t mipCount);
