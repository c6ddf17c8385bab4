// What the 2D array and volume textures share: width, height, depth and format, a CPU texel block that
// Apply sends to the device, the device texture's lifetime, and the reading of their stored texels.
// Not a class of its own in the object model: each derived class registers directly under Texture.
#pragma once
#include <cstdint>
#include "Runtime/GfxDevice/GfxTextureTypes.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/TexelBlock.h"
#include "Runtime/Graphics/Texture/Texture.h"

class TexelBlockTexture : public Texture
{
public:
    TexelBlockTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}
    ~TexelBlockTexture() override;

    void ReleaseBeforeDestroy() override;
    void PostLoad(int mode) override;
    // A texture refused at load streams nothing.
    void PostLoadThreaded() override
    {
        if (!m_LoadRejected)
            RequestAsyncUpload(0, GetMipmapCount());
    }
    void RestoreDefaults() override;
    size_t ReportMemorySize() const override { return size_t(m_Texels.size); }
    bool IsReloadable() const override { return m_Texels.data != nullptr || IsStoredInLoadedFile(); }
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    int32_t GetLayerCount() const override { return m_Depth; }
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGfxDevice(bool) override { ReleaseGfxTexture(); }
    void UploadToGfxDevice() override;
    bool ExtractImage(ImageReference& destination, int blitMode, bool pickNearestMip, int imageIndex) const override;

    // Rebuilds the mip levels when asked, then uploads.
    void Apply(bool updateMipMaps);
    virtual void RebuildMipMaps() = 0;
    virtual void UploadTexture() = 0;
    void ReleaseGfxTexture();

    int32_t GetDepth() const { return m_Depth; }
    TextureFormat GetFormat() const { return m_Format; }
    uint8_t* GetTexels() { return m_Texels.data; }
    int64_t GetDataSize() const { return m_Texels.size; }
    bool IsUploaded() const { return m_Uploaded; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }

protected:
    // The upload record of the texel block: its bytes, width and height, depth as given, the dimension,
    // graphics format and mip count.
    GfxTextureUpload DescribeUpload(int32_t depth, uint32_t gfxFormat) const;
    // After a device upload: the texture is findable by id, sampled with its settings and named; an
    // unreadable texture drops its texels.
    void FinishUpload();
    // The streamed request's shared part: format, file range, the data's width and height, depth, the flag
    // byte; the texture counts as uploaded.
    void FillTexelRequest(AsyncUploadRequest& request, int32_t depth);
    // The transfer's part from the mip count's use on: read, the texels with the mip count the record stored
    // (kept in range afterwards), or written; then the streaming info.
    template<class TransferFunction>
    void TransferTexelsAndStreamData(TransferFunction& transfer, int32_t mipCount, int32_t maxMipCount);
    // Stores what a successful InitTexture made.
    void StoreCreated(int32_t width, int32_t height, int32_t depth, TextureFormat format, int32_t mipCount, TexelBlock& block);
    // The stored fields' checks: null when the width, height, depth, format, mip count and byte count fit
    // the class's size rules, else what is wrong.
    virtual const char* StoredShapeProblem(int64_t byteCount) const = 0;
    virtual int64_t SpareBytes() const { return 0; }
    // Reads the byte count and texels of a stored record (the fields before them are read), keeping
    // none when the shape does not fit (logged with the texture's name).
    template<class TransferFunction>
    void ReadTexels(TransferFunction& transfer);
    template<class TransferFunction>
    void WriteTexels(TransferFunction& transfer);

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    TextureFormat m_Format = 5;
    TexelBlock m_Texels;
    bool m_Uploaded = false;
    bool m_IsReadable = true;
    bool m_LoadRejected = false;
};
