// Texture2DArray: slices of one size, format and mip count; slice s of the texel block starts at s times
// the slice size and holds its mip levels one after another.
#pragma once
#include "Runtime/Graphics/Texture/TexelBlockTexture.h"

class Texture2DArray : public TexelBlockTexture
{
    VELMO_NATIVE_CLASS(Texture2DArray)

    Texture2DArray(MemoryLabel label, ObjectCreationMode mode) : TexelBlockTexture(label, mode) {}

    VELMO_DECLARE_OBJECT_TRANSFERS

    int32_t GetDimension() const override { return 5; }
    void FillAsyncUploadRequest(AsyncUploadRequest& request, int32_t skip) override;
    // False (logged, nothing changed) without device support, for invalid formats and out-of-range sizes.
    bool InitTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipMaps);
    void RebuildMipMaps() override;
    void UploadTexture() override;
    int64_t GetSliceSize() const { return m_SliceSize; }

protected:
    const char* StoredShapeProblem(int64_t byteCount) const override;

private:
    int64_t m_SliceSize = 0;
    // The stored "m_DataSize", from which the slice size is read.
    int64_t m_StoredDataSize = 0;
};
