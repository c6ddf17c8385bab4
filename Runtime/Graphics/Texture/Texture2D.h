// Texture2D: a 2D texture that may keep a CPU copy of its texels (TextureImageData, shared with
// pending uploads and copied on write), uploaded to the device at the size the device can take,
// with a padded unscaled copy when the two differ.
#pragma once
#include <cstdint>
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Graphics/Texture/TextureImageData.h"
#include "Runtime/Graphics/Texture/UploadImageDescriptor.h"

class GfxDevice;

enum Texture2DCreationFlags : uint32_t
{
    kTextureCreateMipMaps = 1u << 0,
    kTextureCreateUninitialized = 1u << 2,
    kTextureCreateKeepDeviceTexture = 1u << 3,
    kTextureCreateNativeTexture = 1u << 4,
};

class Texture2D : public Texture
{
    VELMO_NATIVE_CLASS(Texture2D)

    Texture2D(MemoryLabel label, ObjectCreationMode mode);
    ~Texture2D() override;

    VELMO_DECLARE_OBJECT_TRANSFERS

    void ReleaseBeforeDestroy() override;
    void PostLoad(int mode) override;
    // A texture whose texels lie in a resource file files its upload request here (the loading thread).
    // A texture refused at load uploads nothing.
    void PostLoadThreaded() override
    {
        if (!m_LoadRejected)
            RequestAsyncUpload(1, 0);
    }
    void RestoreDefaults() override;
    size_t ReportMemorySize() const override { return sizeof(Texture2D); }

    void ApplySettings() override;
    int32_t GetTextureID() const override;
    int32_t GetGPUWidth() const override { return m_GPUWidth; }
    int32_t GetGPUHeight() const override { return m_GPUHeight; }
    void GetTexelSize(float& x, float& y) const override;
    bool CanUploadNonPowerOfTwo() const override;
    bool IsReloadable() const override;
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    int32_t GetDimension() const override { return m_Dimension; }
    bool UploadStreamedData() override;
    void FillAsyncUploadRequest(AsyncUploadRequest& request, int32_t skip) override;
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGfxDevice(bool force) override;
    void UploadToGfxDevice() override;
    bool ExtractImage(ImageReference& destination, int blitMode, bool pickNearestMip, int imageIndex) const override;

    virtual void UploadTexture(bool flag);
    // -1 when never set (every format query then reads ARGB32).
    virtual TextureFormat GetFormat() const { return m_Format; }
    // False (logged) for sizes above 16384, invalid or unsupported formats and sizes that overflow.
    virtual bool InitTexture(int32_t width, int32_t height, TextureFormat format, uint32_t flags, int32_t imageCount, int32_t mipCount,
                             intptr_t nativeTexture);
    virtual void ApplyWithMipRebuild();
    virtual void ApplyWithoutMipRebuild();
    virtual void RebuildMipMaps();

    void Apply(bool updateMipMaps, bool makeNoLongerReadable);
    // The next upload drops the CPU copy; the texture is never reloaded from it again.
    void MarkNoLongerReadable()
    {
        m_IsReadable = false;
        m_MadeUnreadable = true;
    }
    bool GetWritableImage(ImageReference& reference, int32_t image, int32_t level);
    void MakeImageDataUnique();
    void ReleaseImageData();
    void Unload();

    // Script pixel access of the CPU copy (Texture2DPixelAccess.cpp); changes reach the device at
    // the next Apply.
    bool CheckPixelAccess() const;
    void SetPixel(int32_t image, int32_t x, int32_t y, const ColorRGBAf& color);
    void SetPixels(int32_t x, int32_t y, int32_t width, int32_t height, int32_t count, const ColorRGBAf* colors, int32_t level, int32_t image);
    void SetPixels32(int32_t level, const ColorRGBA32* colors, int32_t count);
    ColorRGBAf GetPixelBilinear(int32_t image, float u, float v) const;
    bool GetPixels(int32_t x, int32_t y, int32_t width, int32_t height, int32_t level, ColorRGBAf* out, int32_t image) const;
    bool GetPixels32(int32_t x, int32_t y, int32_t width, int32_t height, int32_t level, ColorRGBA32* out, int32_t image) const;
    bool GetPixels32ToBuffer(int32_t level, ColorRGBA32* buffer, int32_t bufferPixels) const;
    void ReadPixels(int32_t image, int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t dx, int32_t dy, bool flip, bool recalculateMips);
    typedef void (*PixelVisitor)(Texture2D& texture, uint8_t* pixel, int32_t x, int32_t y, int32_t width, int32_t height);
    // Visits the CPU copy's pixels (its own size); refused without a CPU copy or for block formats.
    bool ForEachPixel(PixelVisitor visitor);

    const TextureImageData* GetImageData() const { return m_ImageData; }
    TextureFormat GetQueryFormat() const { return m_Format == -1 ? kTexFormatARGB32 : m_Format; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsUnscaledUploaded() const { return m_UnscaledUploaded; }
    bool IsMadeUnreadable() const { return m_MadeUnreadable; }
    uint32_t GetUnscaledTextureID() const { return m_UnscaledTextureID; }
    int32_t GetImageCount() const { return m_ImageCount; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }

    // ExtractImage over a given record (the CPU copy, or images made for an upload).
    static bool ExtractImageFromData(const TextureImageData& source, ImageReference& destination, int blitMode, bool pickNearestMip, int image);
    // The same over a description of images (the streamed-upload path reads into plain memory).
    static bool ExtractImageFromLevels(const UploadImageDescriptor& source, ImageReference& destination, int blitMode, bool pickNearestMip,
                                       int image);

protected:
    void InitializeImage(int32_t width, int32_t height, TextureFormat format, uint64_t imageSize, uint32_t flags, int32_t imageCount,
                         int32_t mipCount);
    MemoryLabel ImageDataLabel() const;
    TextureImageData* NewUploadImageData(TextureFormat format) const;
    // Checks what a file stored; false (logged with the texture's name) drops the CPU copy.
    // What is wrong with the stored size, format, counts and byte count (null when nothing is).
    const char* StoredRecordProblem(bool byteCountMatches) const;
    bool ValidateLoadedData(bool byteCountMatches);

private:
    // Level l of image i of the CPU copy, or null after logging the operation's message.
    const uint8_t* LevelPixels(int32_t level, int32_t image, const char* imageMessage, int32_t& w, int32_t& h) const;
    // The same behind the access check, for the rectangle readers.
    const uint8_t* ReadableLevel(int32_t level, int32_t image, int32_t& w, int32_t& h) const;
    void PrepareUploadImages(TextureImageData*& main, TextureImageData*& unscaled);
    TextureImageData* CpuData() const { return m_ImageData; }

protected:
    // The cube, array and volume classes share the 2D texture's record and CPU copy.
    int32_t m_Dimension = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    TextureFormat m_Format = -1;
    int32_t m_CompleteImageSize = 0;
    int32_t m_ImageCount = 0;
    int32_t m_GPUWidth = 0;
    int32_t m_GPUHeight = 0;
    uint32_t m_CreationFlags = 0;
    bool m_PowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_UnscaledUploaded = false;
    bool m_IsReadable = true;
    bool m_MadeUnreadable = false;
    bool m_LoadRejected = false;
    uint32_t m_UnscaledTextureID;
};

// The top levels an upload leaves out (the master limit's, never below 8 texels, then those the device
// cannot hold) and the size and byte offset of the first level kept.
struct LevelSkip
{
    int32_t levels = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint64_t byteOffset = 0;
};
LevelSkip SkipTopLevels(int32_t width, int32_t height, TextureFormat format, int32_t mipCount, int32_t skipLimit);

// Uploads one image under a texture id, skipping the master limit's top levels and levels the
// device cannot hold; an image too large at every level becomes one grey-blue 1x1 texel.
void UploadImageToDevice(int32_t textureID, TextureImageData& image, int32_t mipCount, uint32_t uploadFlags, int32_t usageMode, int32_t colorSpace,
                         int32_t skipLimit);
// The same for dataSize bytes of one image at data, on a given device.
void UploadImageToDevice(GfxDevice& device, int32_t textureID, const uint8_t* data, uint64_t dataSize, int32_t width, int32_t height,
                         TextureFormat format, int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace, int32_t skipLimit);

// Fills level `level` of image `image` of target from the nearest level of source: scaled (bilinear) for
// the device-sized image, or copied with its edges repeated (blocks copied whole for block formats) for the
// unscaled one. Levels the target does not have, and sources without pixels, are left alone.
void FillUploadLevel(const UploadImageDescriptor& source, const UploadImageDescriptor& target, int32_t image, int32_t level, bool scaled);
// A description of a record's images.
UploadImageDescriptor DescribeImageData(const TextureImageData& data);
