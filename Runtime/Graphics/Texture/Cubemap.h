// Cubemap: six square faces of one size, format and mip count, held as the six images of the 2D texture's
// CPU copy and uploaded as one device cube texture, always sampled with clamped wraps.
#pragma once
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

class Cubemap : public Texture2D
{
    VELMO_NATIVE_CLASS(Cubemap)

    Cubemap(MemoryLabel label, ObjectCreationMode mode);
    ~Cubemap() override;

    VELMO_DECLARE_OBJECT_TRANSFERS

    size_t ReportMemorySize() const override { return sizeof(Cubemap); }
    int32_t GetLayerCount() const override { return 6; }
    int32_t GetDimension() const override { return 4; }
    void FillAsyncUploadRequest(AsyncUploadRequest& request, int32_t skip) override;
    void UploadTexture(bool flag) override;
    // Square power-of-two faces (or what the device's non-power-of-two support allows); always 6 images.
    bool InitTexture(int32_t width, int32_t height, TextureFormat format, uint32_t flags, int32_t imageCount, int32_t mipCount,
                     intptr_t nativeTexture) override;
    void RebuildMipMaps() override;

    // Kept, stored and remapped only.
    dynamic_array<PPtr<Texture2D>>& GetSourceTextures() { return m_SourceTextures; }

private:
    dynamic_array<PPtr<Texture2D>> m_SourceTextures{kMemTexture};
};
