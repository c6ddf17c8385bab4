// CubemapArray: cubemaps of one face size, format and mip count, sampled as one cube-array texture; face f
// of the texel block starts at f times the face size and holds its mip levels. Made from code (Create) or read
// from a stored file (class 1204, a class of this engine's own).
#pragma once
#include "Runtime/Graphics/Texture/TexelBlockTexture.h"

class CubemapArray : public TexelBlockTexture
{
    VELMO_NATIVE_CLASS(CubemapArray)

    CubemapArray(MemoryLabel label, ObjectCreationMode mode) : TexelBlockTexture(label, mode) {}
    // Allocated, constructed and registered under a new instance id, then given its defaults.
    static CubemapArray* Create();

    VELMO_DECLARE_OBJECT_TRANSFERS

    int32_t GetDataHeight() const override { return m_Width; }
    int32_t GetLayerCount() const override { return 6 * m_Depth; }
    int32_t GetDimension() const override { return 6; }
    void FillAsyncUploadRequest(AsyncUploadRequest& request, int32_t skip) override;
    // False (logged, nothing changed) without device support, for invalid formats and out-of-range sizes.
    // The height is checked but faces are width x width.
    bool InitTexture(int32_t width, int32_t height, int32_t cubemapCount, TextureFormat format, bool mipMaps);
    void RebuildMipMaps() override;
    void UploadTexture() override;
    int32_t GetCubemapCount() const { return m_Depth; }
    int64_t GetFaceSize() const { return m_FaceSize; }

protected:
    const char* StoredShapeProblem(int64_t byteCount) const override;

private:
    int64_t m_FaceSize = 0;
    int64_t m_StoredDataSize = 0;
};
