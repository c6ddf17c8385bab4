// Texture: the abstract base of every texture. It owns what all textures share: the sampler
// settings, the device's texture id, the colour-space and usage settings, texel size and mip count,
// where streamed texel data lie, and the global texture limits that quality settings drive.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/Serialize/StreamingInfo.h"

struct AsyncUploadRequest;
struct ImageReference;
struct TextureImageData;

// Work of other subsystems that runs after every texture reload pass; neutral while not installed.
struct TextureReloadHooks
{
    void (*reloadProceduralMaterials)(bool unload, bool reload);
    void (*markAllSpritesDirty)();
};
void SetTextureReloadHooks(const TextureReloadHooks* hooks);

// Anisotropic filtering modes of the quality settings.
enum AnisotropicFilteringMode
{
    kAnisoDisabled = 0,
    kAnisoEnabled = 1,
    kAnisoForcedOn = 2,
};

class Texture : public NamedObject
{
    VELMO_NATIVE_CLASS(Texture)

    Texture(MemoryLabel label, ObjectCreationMode mode);
    ~Texture() override;

    static void InitializeClass();
    static void CleanupClass();

    void ReleaseBeforeDestroy() override;
    void CheckConsistency() override;
    void RestoreDefaults() override;
    // A new name reaches the device (when the texture has an id) before it is stored.
    void SetObjectName(const char* name) override;
    bool ClassFlagQuery() const override { return true; }

    virtual void ApplySettings();
    virtual int32_t GetTextureID() const { return static_cast<int32_t>(m_TextureID); }
    // The id of the texture itself, whatever copy renderers sample.
    uint32_t GetBaseTextureID() const { return m_TextureID; }
    virtual int32_t GetGPUWidth() const { return GetDataWidth(); }
    virtual int32_t GetGPUHeight() const { return GetDataHeight(); }
    virtual void GetTexelSize(float& x, float& y) const
    {
        x = m_TexelSizeX;
        y = m_TexelSizeY;
    }
    virtual bool HasMipMap() const { return m_MipCount > 1; }
    virtual int32_t GetMipmapCount() const { return m_MipCount; }
    virtual int32_t GetDepthCompareMode() const { return 2; }
    virtual bool IsDepthFormat() const { return false; }
    virtual bool CanUploadNonPowerOfTwo() const { return false; }
    virtual bool IsReloadable() const { return true; }
    virtual bool IsColorMemoryless() const { return false; }
    virtual int32_t GetDataWidth() const = 0;
    virtual int32_t GetDataHeight() const = 0;
    virtual int32_t GetLayerCount() const { return 1; }
    virtual int32_t GetDimension() const = 0;
    virtual int32_t GetVRUsage() const { return 0; }
    // The class's part of a streamed upload request (sizes, file range, images); skip limits the top
    // levels left out.
    virtual void FillAsyncUploadRequest(AsyncUploadRequest& request, int32_t skip) { (void)request, (void)skip; }
    // True when the streamed path took charge of the upload.
    virtual bool UploadStreamedData();
    virtual bool IsReadable() const { return true; }
    virtual void UnloadFromGfxDevice(bool force) = 0;
    virtual void UploadToGfxDevice() = 0;
    virtual bool ExtractImage(ImageReference& destination, int blitMode, bool pickNearestMip, int imageIndex) const = 0;

    // Setters: each re-applies the settings only when the stored value changed.
    void AssignFilterMode(int32_t mode);
    void AssignAnisoLevel(int32_t level);
    void AssignWrapMode(int32_t wrap);
    void AssignUsageMode(int32_t usage);
    void AssignColorSpace(int32_t colorSpace);
    void SetStoredColorSpace(int32_t colorSpace) { m_ColorSpace = colorSpace; }

    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettingsForWrite() { return m_TextureSettings; }
    int32_t GetUsageMode() const { return m_UsageMode; }
    int32_t GetStoredColorSpace() const { return m_ColorSpace; }
    const StreamingInfo& GetStreamingInfo() const { return m_StreamData; }
    // The colour handed to the device: the stored colour space in a linear project, else 0.
    int32_t GetActiveTextureColorSpace() const;

    static void SetMasterTextureLimit(int32_t limit, bool reloadTextures);
    static int32_t GetMasterTextureLimit();
    static void SetAnisotropicFilteringMode(int32_t mode, bool force);
    static int32_t GetAnisotropicFilteringMode();
    static void ReloadAll(bool unload, bool reload, bool forceUnload);
    // False when the caller can upload from its CPU copy; true when the texture was read again.
    bool ReloadFromDiskIfNoData(const void* imageData, bool readable);
    bool IsStoredInLoadedFile() const;
    // Files the upload request of a texture whose texels lie in a resource file (nothing otherwise):
    // uploadFlags go with every device upload of the request, skip to FillAsyncUploadRequest.
    void RequestAsyncUpload(int32_t uploadFlags, int32_t skip);
    // The pending streamed upload (null without one) and the version it was submitted at.
    AsyncUploadRequest* GetUploadHandle() const { return m_UploadHandle; }
    uint32_t GetUploadVersion() const { return m_UploadNumber; }
    // Whether a transfer may leave the pixel data out (unreadable texture, no keep-data option).
    template<class TransferFunction>
    bool CanDropImageData(const TransferFunction& transfer) const
    {
        return !IsReadable() && (transfer.GetFlags() & kTransferKeepImageData) == 0;
    }
    enum : uint32_t { kTransferKeepImageData = 1u << 24 };

protected:
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }
    void SetMipCount(int32_t count) { m_MipCount = count; }
    void ClearTextureID() { m_TextureID = 0; }
    StreamingInfo& GetStreamingInfoForWrite() { return m_StreamData; }

    GLTextureSettings m_TextureSettings;
    uint32_t m_TextureID;
    TextureImageData* m_ImageData = nullptr;
    int32_t m_UsageMode = 0;
    int32_t m_ColorSpace = 0;

private:
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int32_t m_MipCount = 1;
    StreamingInfo m_StreamData;
    AsyncUploadRequest* m_UploadHandle = nullptr;
    uint32_t m_UploadNumber = 0;
};
