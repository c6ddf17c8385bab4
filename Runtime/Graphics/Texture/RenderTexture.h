// RenderTexture: a texture the device renders into. Its descriptor (size, formats, dimension,
// anti-aliasing, flags) is frozen once its device surfaces exist; the surfaces are made on demand,
// the first time the texture is bound, and every one of them is given back when it is released.
// Cameras hear of released surfaces through RenderTextureHooks, so none keeps drawing into them.
#pragma once
#include <cmath>
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture/Texture.h"

class RenderTexture;

enum RenderTextureFlags : uint32_t
{
    kRTMipMap = 1u << 0,
    kRTGenerateMips = 1u << 1,
    kRTSRGB = 1u << 2,
    kRTEyeTexture = 1u << 3,
    kRTRandomWrite = 1u << 4,
    kRTNoContentsNeeded = 1u << 5,
    kRTDepthFlag = 1u << 6,
    kRTFlipOnBottomOrigin = 1u << 7,
    kRTBindMultisampled = 1u << 8,
    // The VR device supplies the colour storage (its eye textures over a headset library's buffers); set by the
    // device when it makes the texture, never stored.
    kRTVRDeviceAllocated = 1u << 9,
};

enum RenderTextureDimension
{
    kRTDimension2D = 2,
    kRTDimension3D = 3,
    kRTDimensionCube = 4,
    kRTDimension2DArray = 5,
    kRTDimensionCubeArray = 6,
};

// Colour formats 0..25: 7 is the device's default and 9 its default HDR format; 1 and 3 hold only
// depth. Depth formats: 0 none, 1 16 bits, 2 24 bits with stencil.
enum
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatDefault = 7,
    kRTFormatDefaultHDR = 9,
    kRTFormatCount = 26,
};

struct RenderTextureDesc
{
    int32_t width = 256;
    int32_t height = 256;
    int32_t antiAliasing = 1;
    int32_t volumeDepth = 1;
    int32_t colorFormat = kRTFormatARGB32;
    int32_t depthFormat = 2;
    int32_t dimension = kRTDimension2D;
    int32_t shadowSamplingMode = 2;
    int32_t vrUsage = 0;
    uint32_t flags = kRTGenerateMips | kRTFlipOnBottomOrigin;
    uint32_t memorylessMode = 0;
};

// Calls into the cameras above this module; neutral while not installed.
struct RenderTextureHooks
{
    // A surface of the texture goes away (colour, resolved colour or depth).
    void (*onRenderBufferReleased)(RenderSurfaceBase* surface, RenderTexture* texture);
    // The texture is released or destroyed.
    void (*onRenderTextureReleased)(RenderTexture* texture);
    // The rounded pixel rect of the current camera (only while it renders when mustBeRendering);
    // false without one.
    bool (*currentCameraPixelRect)(RectInt& rect, bool mustBeRendering);
};
void SetRenderTextureHooks(const RenderTextureHooks* hooks);
const RenderTextureHooks& GetRenderTextureHooks();

class RenderTexture : public Texture
{
    VELMO_NATIVE_CLASS(RenderTexture)
public:
    RenderTexture(MemoryLabel label, ObjectCreationMode mode);
    ~RenderTexture() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    void ReleaseBeforeDestroy() override;
    // Sizes below 2 become 1, anti-aliasing 1..32, a depth-only format has no mips, a cube is square;
    // the texture joins the list of render textures.
    void PostLoad(int mode) override;
    size_t ReportMemorySize() const override { return sizeof(RenderTexture); }

    // Setters: each refuses a change once surfaces exist, logging which setting, and keeps the old
    // value; invalid values are refused with their own message.
    void AssignWidth(int32_t width);
    void AssignHeight(int32_t height);
    void AssignColorFormat(int32_t format);
    void AssignDepthFormat(int32_t format);
    void AssignDimension(int32_t dimension);
    void AssignVolumeDepth(int32_t depth);
    void AssignAntiAliasing(int32_t samples);
    void AssignMipMap(bool mipMap);
    void AssignGenerateMips(bool generate);
    void AssignSRGB(bool srgb);
    void AssignVRUsage(int32_t usage);
    void AssignEyeTexture(bool eye);
    // Compute kernels may write the colour surface (a storage image) when set before it is made.
    void AssignRandomWrite(bool randomWrite);
    // Refused whole once surfaces exist; else each field through its setter.
    void SetDescriptor(const RenderTextureDesc& desc);
    const RenderTextureDesc& GetDescriptor() const { return m_Desc; }
    void AssignNoContentsNeeded(bool value);

    int32_t GetWidth() const { return m_Desc.width; }
    int32_t GetHeight() const { return m_Desc.height; }
    int32_t GetColorFormat() const { return m_Desc.colorFormat; }
    int32_t GetDepthFormat() const { return m_Desc.depthFormat; }
    int32_t GetAntiAliasing() const { return m_Desc.antiAliasing; }
    uint32_t GetFlags() const { return m_Desc.flags; }
    // The sampling mode of a texture in the shadow-map format (the descriptor's value).
    int32_t GetShadowSamplingMode() const { return m_Desc.shadowSamplingMode; }
    void AssignShadowSamplingMode(int32_t mode) { m_Desc.shadowSamplingMode = mode; }

    // Makes the surfaces; false (logged) when the descriptor cannot be created on this device, which
    // leaves the texture without surfaces. Shared surfaces are used instead of new ones.
    bool Create(RenderSurfaceBase* sharedColor = nullptr, RenderSurfaceBase* sharedDepth = nullptr);
    bool IsCreated() const { return m_ColorHandle != nullptr || m_DepthHandle != nullptr; }
    static bool CreateIfNeeded(RenderTexture* texture) { return texture != nullptr && texture->Create(); }
    // Gives every surface back (the cameras first hear of each); the descriptor is free again.
    void Release();
    void DiscardContents(bool color, bool depth);
    RenderSurfaceBase* GetColorSurface() const { return m_ColorHandle; }
    RenderSurfaceBase* GetResolvedColorSurface() const { return m_ResolvedColorHandle; }
    RenderSurfaceBase* GetDepthSurface() const { return m_DepthHandle; }
    int64_t GetDeviceMemory() const { return m_DeviceMemory; }
    // Bytes of the surfaces for the descriptor (the device's render-texture total counts them).
    int64_t GetMemorySize() const;

    // Binds the texture (made first when needed; one that cannot be made counts as null) or, for
    // null, the back buffer. The viewport becomes the whole mip level, or the pixel rect of the
    // rendering camera for the back buffer, unless flags has kKeepViewport.
    enum { kKeepViewport = 1 };
    static void MakeActiveTarget(RenderTexture* texture, int mipLevel = 0, int cubeFace = -1, int depthSlice = 0, int flags = 0);
    // The render texture whose surface is bound at the index (null for the back buffer).
    static RenderTexture* FindActive(int index = 0);
    // The back buffer becomes active and every render texture gives its surfaces back.
    static void ReleaseAll();
    static const dynamic_array<RenderTexture*>& All();
    static int64_t DeviceMemoryTotal();

    // Texture ------------------------------------------------------------------------------------
    int32_t GetDataWidth() const override { return m_Desc.width; }
    int32_t GetDataHeight() const override { return m_Desc.height; }
    int32_t GetDimension() const override { return m_Desc.dimension; }
    int32_t GetVRUsage() const override { return m_Desc.vrUsage; }
    bool IsDepthFormat() const override { return IsDepthOnlyFormat(m_Desc.colorFormat); }
    bool IsColorMemoryless() const override { return (m_Desc.memorylessMode & 1) != 0; }
    int32_t GetLayerCount() const override;
    bool IsReadable() const override { return false; }
    void UnloadFromGfxDevice(bool) override { Release(); }
    void UploadToGfxDevice() override {}
    bool ExtractImage(ImageReference&, int, bool, int) const override { return false; }
    void ApplySettings() override;

    // Rows stored top-down against the device's bottom texture origin read with a negative texel height,
    // so that copies sample it upright (the sign goes back with the next size change).
    void SetVerticalFlip(bool flipped)
    {
        float x = 1.0f, y = 1.0f;
        GetTexelSize(x, y);
        SetTexelSize(x, flipped ? -std::fabs(y) : std::fabs(y));
    }
    static bool IsDepthOnlyFormat(int32_t format) { return format == kRTFormatDepth || format == kRTFormatShadowMap; }

private:
    // Logs the refusal when surfaces exist; true when the setting may change.
    bool CanChange(const char* message) const;
    void UpdateTexelSizeAndMips();
    void DestroySurfaces();
    void JoinList();
    void LeaveList();

    RenderTextureDesc m_Desc;
    int32_t m_SecondaryTextureID = 0;
    RenderSurfaceBase* m_ColorHandle = nullptr;
    RenderSurfaceBase* m_ResolvedColorHandle = nullptr;
    RenderSurfaceBase* m_DepthHandle = nullptr;
    // Surfaces handed to Create belong to whoever made them: releasing this texture forgets them only.
    RenderSurfaceBase* m_SharedColor = nullptr;
    RenderSurfaceBase* m_SharedDepth = nullptr;
    int64_t m_DeviceMemory = 0;
    bool m_InList = false;
    bool m_DepthSampleable = false;
};
