/*
 * Turns a description of size, formats and flags into device colour and depth surfaces, and takes
 * them down again. The setters edit the description while nothing is created; Create checks it
 * against the device, may shrink it, builds the surfaces and registers the texture ids.
 * MakeActiveTarget calls Create itself, so a texture need not be created before it is bound.
 * DestroySurfaces undoes the surfaces and the memory count but leaves the description, so the
 * texture can be created again. A shared list of textures lets FindActive trace a bound surface to
 * its owner and lets ReleaseAll reach them.
 */
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Serialize/TransferField.h"

VELMO_DEFINE_NATIVE_CLASS(RenderTexture, 84, &ProduceNativeObject<RenderTexture>, nullptr, nullptr, nullptr)

namespace
{
// Held by value, so the caller's struct need not outlive the call that sets it. Entries may be
// null and are tested before use.
RenderTextureHooks s_Hooks = {};
// Plain pointers without ownership: a texture has to leave the list before it is destroyed, or
// FindActive would read freed memory.
dynamic_array<RenderTexture*> s_All(kMemTexture);
// The sum of m_DeviceMemory over the created textures, raised at the end of Create and lowered in
// DestroySurfaces.
int64_t s_DeviceMemory = 0;

// Bytes per texel, indexed by colour format. A format added without an entry here would read as 0
// and vanish from the memory count.
const uint8_t kColorBytes[kRTFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4, 4, 4, 8, 2};
const uint8_t kDepthBytes[3] = {0, 2, 4};

bool IsPowerOfTwo(int32_t x)
{
    return x > 0 && (x & (x - 1)) == 0;
}

// Counts levels from the longer side down to 1, rounding down: 256 x 64 gives 9, and 100 gives 7
// (100, 50, 25, 12, 6, 3, 1).
int32_t FullMipChain(int32_t width, int32_t height)
{
    int32_t size = std::max(width, height), count = 1;
    while (size > 1)
    {
        size >>= 1;
        ++count;
    }
    return count;
}

// Replaces the two default formats with real ones, using fixed choices while there is no device to
// ask. Other values pass through unchecked, so callers test the range before using the result as
// an index.
int32_t ResolveColorFormat(int32_t format)
{
    if (!HasGfxDevice())
        return format == kRTFormatDefault ? kRTFormatARGB32 : format == kRTFormatDefaultHDR ? kRTFormatARGBHalf : format;
    if (format == kRTFormatDefault)
        return GetGfxDevice().GetDefaultRenderTargetFormat();
    if (format == kRTFormatDefaultHDR)
        return GetGfxDevice().GetDefaultHDRRenderTargetFormat();
    return format;
}

void LogCreateFailure(const char* message, int32_t instanceID)
{
    VELMO_LOG_ERROR_OBJECT(message, instanceID);
}

// A failure naming the refused format, still attached to the texture so the log points at it.
void LogFormatFailure(const char* format, int32_t colorFormat, int32_t instanceID)
{
    char message[128];
    std::snprintf(message, sizeof(message), format, colorFormat);
    LogCreateFailure(message, instanceID);
}

// Surface creation flags as the device layer reads them.
enum : uint32_t
{
    kSurfaceMips = 0x2,
    kSurfaceSRGB = 0x4,
    kSurfaceRandomWrite = 0x10,
    kSurfaceGenerateMips = 0x80,
    kSurfaceShadowMap = 0x100,
    kSurfaceVRDeviceAllocated = 0x400,
    kSurfaceMemoryless = 0x2000,
};
}  // namespace

void SetRenderTextureHooks(const RenderTextureHooks* hooks)
{
    s_Hooks = hooks != nullptr ? *hooks : RenderTextureHooks{};
}

const RenderTextureHooks& GetRenderTextureHooks()
{
    return s_Hooks;
}

RenderTexture::RenderTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    // The second id names the depth surface when shaders can sample it beside the colour. It is
    // taken here and not in Create, so it stays the same when the surfaces are released and made
    // again.
    m_SecondaryTextureID = HasGfxDevice() ? GetGfxDevice().CreateTextureID() : NextTextureID();
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
}

RenderTexture::~RenderTexture()
{
    // The id goes back to the device here, after ReleaseBeforeDestroy has removed its entry from
    // the lookup map.
    if (m_SecondaryTextureID != 0 && HasGfxDevice())
        GetGfxDevice().FreeTextureID(m_SecondaryTextureID);
}

void RenderTexture::ReleaseBeforeDestroy()
{
    // Release comes before LeaveList because it asks FindActive whether this texture is bound, and
    // FindActive finds just the textures still listed.
    Release();
    if (s_Hooks.onRenderTextureReleased != nullptr)
        s_Hooks.onRenderTextureReleased(this);
    LeaveList();
    if (m_SecondaryTextureID != 0)
        TextureObjectMap::Erase(uint32_t(m_SecondaryTextureID));
    Texture::ReleaseBeforeDestroy();
}

void RenderTexture::PostLoad(int mode)
{
    Texture::PostLoad(mode);
    // Stored values are pulled into a usable range before anything is derived from them: a width
    // of 0 becomes 1 and 64 samples become 32.
    m_Desc.width = std::max(m_Desc.width, 1);
    m_Desc.height = std::max(m_Desc.height, 1);
    m_Desc.volumeDepth = std::max(m_Desc.volumeDepth, 1);
    m_Desc.antiAliasing = std::clamp(m_Desc.antiAliasing, 1, 32);
    if (IsDepthOnlyFormat(m_Desc.colorFormat))
    {
        m_Desc.flags &= ~uint32_t(kRTMipMap);
        m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    }
    // Create refuses a cube whose sides differ, so a stored height is overruled by the width.
    if (m_Desc.dimension == kRTDimensionCube)
        m_Desc.height = m_Desc.width;
    // PostLoad may run more than once for a texture; m_InList keeps it from being listed twice.
    // The derived values come last because they depend on the corrected size and flags.
    JoinList();
    UpdateTexelSizeAndMips();
}

void RenderTexture::JoinList()
{
    if (!m_InList)
    {
        s_All.push_back(this);
        m_InList = true;
    }
}

void RenderTexture::LeaveList()
{
    if (!m_InList)
        return;
    s_All.erase(std::remove(s_All.begin(), s_All.end(), this), s_All.end());
    m_InList = false;
}

const dynamic_array<RenderTexture*>& RenderTexture::All()
{
    return s_All;
}

int64_t RenderTexture::DeviceMemoryTotal()
{
    return s_DeviceMemory;
}

void RenderTexture::UpdateTexelSizeAndMips()
{
    // A zero side would divide by zero, so the previous texel size is kept until both sides are
    // set.
    if (m_Desc.width != 0 && m_Desc.height != 0)
        SetTexelSize(1.0f / float(m_Desc.width), 1.0f / float(m_Desc.height));
    // A device that draws render textures unflipped keeps their rows from the top, so copies read them upside down.
    if ((m_Desc.flags & kRTFlipOnBottomOrigin) != 0 && !GraphicsCapsInstance().usesOpenGLProjection)
        SetVerticalFlip(true);
    // Without the mip flag the count is 1; with it, 512 x 256 gives 10 levels.
    SetMipCount((m_Desc.flags & kRTMipMap) != 0 ? FullMipChain(m_Desc.width, m_Desc.height) : 1);
}

// The gate for changes that would no longer match existing surfaces. Width, height, colour format,
// mip map and whole descriptor changes ask it straight away and log even if the value is the same;
// the other setters that use it compare first and stay silent then.
bool RenderTexture::CanChange(const char* message) const
{
    if (!IsCreated())
        return true;
    VELMO_LOG_ERROR_OBJECT(message, GetInstanceID());
    return false;
}

void RenderTexture::AssignWidth(int32_t width)
{
    if (!CanChange("Setting width of already created render texture is not supported!"))
        return;
    m_Desc.width = width;
    UpdateTexelSizeAndMips();
}

void RenderTexture::AssignHeight(int32_t height)
{
    if (!CanChange("Setting height of already created render texture is not supported!"))
        return;
    m_Desc.height = height;
    UpdateTexelSizeAndMips();
}

void RenderTexture::AssignColorFormat(int32_t format)
{
    // The plain default becomes a real format at this point, so the range check and the depth-only
    // test below see what the device will use. Create resolves a default that is still in the
    // description.
    if (format == kRTFormatDefault)
        format = ResolveColorFormat(format);
    if (format < 0 || format >= kRTFormatCount)
    {
        VELMO_LOG_ERROR("Invalid RenderTextureFormat!");
        return;
    }
    if (!CanChange("Setting color format of already created render texture is not supported!"))
        return;
    m_Desc.colorFormat = format;
    // Anisotropic filtering is switched off at once; ApplySettings repeats this, since the
    // settings can change in between.
    if (IsDepthOnlyFormat(format) || (m_Desc.flags & kRTEyeTexture) != 0)
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::AssignDepthFormat(int32_t format)
{
    if (format < 0 || format > 2)
    {
        VELMO_LOG_ERROR("Invalid DepthBufferFormat!");
        return;
    }
    if (format != m_Desc.depthFormat && CanChange("Setting depth format of already created render texture is not supported!"))
        m_Desc.depthFormat = format;
}

void RenderTexture::AssignDimension(int32_t dimension)
{
    if (dimension < kRTDimension2D || dimension > kRTDimensionCubeArray)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "Setting unsupported RenderTexture dimension %d (only 2D, Cube, 3D, 2DArray, CubeArray are supported)", dimension);
        return;
    }
    if (dimension != m_Desc.dimension && CanChange("Setting dimension of already created render texture is not supported!"))
        m_Desc.dimension = dimension;
}

void RenderTexture::AssignVolumeDepth(int32_t depth)
{
    if (depth != m_Desc.volumeDepth && CanChange("Setting volume depth of already created render texture is not supported!"))
        m_Desc.volumeDepth = depth;
}

void RenderTexture::AssignAntiAliasing(int32_t samples)
{
    if (samples < 1)
    {
        VELMO_LOG_ERROR("Invalid antiAliasing value (must be at least 1)");
        return;
    }
    if (samples != m_Desc.antiAliasing && CanChange("Setting anti-aliasing of already created render texture is not supported!"))
        m_Desc.antiAliasing = samples;
}

void RenderTexture::AssignMipMap(bool mipMap)
{
    if (!CanChange("Setting mipmap mode of already created render texture is not supported!"))
        return;
    // This device layer renders into mipmapped 2D targets; a volume target keeps one level.
    const bool allowed = mipMap && m_Desc.dimension != kRTDimension3D;
    m_Desc.flags = allowed ? (m_Desc.flags | kRTMipMap) : (m_Desc.flags & ~uint32_t(kRTMipMap));
    UpdateTexelSizeAndMips();
}

namespace
{
void AssignFlag(uint32_t& flags, uint32_t bit, bool value)
{
    flags = value ? (flags | bit) : (flags & ~bit);
}
}  // namespace

void RenderTexture::AssignGenerateMips(bool generate)
{
    if (generate != ((m_Desc.flags & kRTGenerateMips) != 0) &&
        CanChange("Setting mipmap generation of already created render texture is not supported!"))
        AssignFlag(m_Desc.flags, kRTGenerateMips, generate);
}

void RenderTexture::AssignSRGB(bool srgb)
{
    if (srgb != ((m_Desc.flags & kRTSRGB) != 0) && CanChange("Setting sRGB mode of already created render texture is not supported!"))
        AssignFlag(m_Desc.flags, kRTSRGB, srgb);
}

void RenderTexture::AssignRandomWrite(bool randomWrite)
{
    if (randomWrite != ((m_Desc.flags & kRTRandomWrite) != 0) && CanChange("Setting random write mode of already created render texture is not supported!"))
        AssignFlag(m_Desc.flags, kRTRandomWrite, randomWrite);
}

void RenderTexture::AssignVRUsage(int32_t usage)
{
    if (usage != m_Desc.vrUsage && CanChange("Setting VR usage of already created render texture is not supported!"))
        m_Desc.vrUsage = usage;
}

void RenderTexture::AssignEyeTexture(bool eye)
{
    if (eye != ((m_Desc.flags & kRTEyeTexture) != 0) &&
        CanChange("Setting eye texture of already created render texture is not supported!"))
        AssignFlag(m_Desc.flags, kRTEyeTexture, eye);
}

void RenderTexture::AssignNoContentsNeeded(bool value)
{
    // This flag may change at any time because Create does not read it, so existing surfaces do
    // not depend on it.
    AssignFlag(m_Desc.flags, kRTNoContentsNeeded, value);
}

void RenderTexture::SetDescriptor(const RenderTextureDesc& desc)
{
    if (!CanChange("Setting render texture desc of already created render texture is not supported!"))
        return;
    // The whole block is copied first, which carries over fields without a setter call below, such
    // as volume depth and memoryless mode. It also lets AssignMipMap see the new dimension and
    // drop the mips of a volume. The calls that follow redo the derived work: default colour
    // format, anisotropy, texel size and mip count.
    m_Desc = desc;
    AssignWidth(desc.width);
    AssignHeight(desc.height);
    AssignColorFormat(desc.colorFormat);
    AssignDepthFormat(desc.depthFormat);
    AssignMipMap((desc.flags & kRTMipMap) != 0);
    AssignSRGB((desc.flags & kRTSRGB) != 0);
    AssignAntiAliasing(desc.antiAliasing);
    AssignDimension(desc.dimension);
}

int32_t RenderTexture::GetLayerCount() const
{
    switch (m_Desc.dimension)
    {
    case kRTDimension3D:
    case kRTDimension2DArray:
    case kRTDimensionCubeArray: return m_Desc.volumeDepth;
    case kRTDimensionCube: return 6;
    default: return 1;
    }
}

// An estimate from the description, not a figure from the device. At 1024 x 1024 with 4-byte
// colour, 4-byte depth, mips and one sample, colour is 4194304 plus a third, 5592405, and depth
// adds 4194304, making 9786709 bytes.
int64_t RenderTexture::GetMemorySize() const
{
    // The description may hold a value outside the table, so it is clamped before it is used as an
    // index.
    const int32_t format = std::clamp(m_Desc.colorFormat, 0, kRTFormatCount - 1);
    int64_t colour = int64_t(m_Desc.width) * m_Desc.height * kColorBytes[format];
    // With native depth textures the depth surface is the texture, and counting the colour as well
    // would count it twice.
    if (IsDepthOnlyFormat(format) && GraphicsCapsInstance().hasDepthTextures)
        colour = 0;
    if (m_Desc.dimension == kRTDimension3D || m_Desc.dimension == kRTDimension2DArray || m_Desc.dimension == kRTDimensionCubeArray)
        colour *= m_Desc.volumeDepth;
    else if (m_Desc.dimension == kRTDimensionCube)
        colour *= 6;
    // Each level has a quarter of the texels of the one above, and 1/4 + 1/16 + ... approaches one
    // third.
    if ((m_Desc.flags & kRTMipMap) != 0)
        colour += colour / 3;
    const int64_t depth = int64_t(m_Desc.width) * m_Desc.height * kDepthBytes[std::clamp(m_Desc.depthFormat, 0, 2)];
    return (colour + depth) * std::max(m_Desc.antiAliasing, 1);
}

void RenderTexture::ApplySettings()
{
    if (IsDepthOnlyFormat(m_Desc.colorFormat) || (m_Desc.flags & kRTEyeTexture) != 0 || m_DepthSampleable)
        m_TextureSettings.m_Aniso = 0;
    Texture::ApplySettings();
}

// Returns true at once for a created texture, ignoring the arguments. Otherwise the description is
// checked first, with a log and false before any surface exists, then the surfaces are made, and
// the bookkeeping comes last. Passed surfaces are borrowed: they take the place of new ones and
// are not destroyed with the texture.
bool RenderTexture::Create(RenderSurfaceBase* sharedColor, RenderSurfaceBase* sharedDepth)
{
    if (IsCreated())
        return true;
    // Clears what may be left from before, so the handles, the borrowed pointers and the memory
    // count start from nothing.
    DestroySurfaces();
    const int32_t id = GetInstanceID();
    if (m_Desc.width < 1 || m_Desc.height < 1)
    {
        LogCreateFailure("RenderTexture.Create failed: width & height must be larger than 0", id);
        return false;
    }
    const bool cube = m_Desc.dimension == kRTDimensionCube;
    // Cubes need power-of-two sides even on a device that supports other sizes for 2D targets.
    if (cube && (!IsPowerOfTwo(m_Desc.width) || !IsPowerOfTwo(m_Desc.height) || m_Desc.width != m_Desc.height))
    {
        LogCreateFailure("RenderTexture.Create failed: cube maps must be power of two and width must match height", id);
        return false;
    }
    if (!HasGfxDevice())
    {
        LogCreateFailure("RenderTexture.Create failed", id);
        return false;
    }
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GraphicsCapsInstance();
    if (!device.IsRenderTargetSizeSupported(m_Desc.width, m_Desc.height))
    {
        // Only power-of-two sizes are reduced to fit, because they halve exactly; other sizes fail
        // here.
        if (!IsPowerOfTwo(m_Desc.width) || !IsPowerOfTwo(m_Desc.height))
        {
            LogCreateFailure("RenderTexture.Create failed: requested size is too large.", id);
            return false;
        }
        if (caps.maxRenderbufferSize < 4)
        {
            ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "RenderTexture.Create failed: maxRenderTextureSize(%d) is too small",
                                   caps.maxRenderbufferSize);
            return false;
        }
        // Halve until the device takes the size; a device refusing even 4 x 4 fails there.
        while (!device.IsRenderTargetSizeSupported(m_Desc.width, m_Desc.height))
        {
            if (m_Desc.width <= 4 && m_Desc.height <= 4)
            {
                LogCreateFailure("RenderTexture.Create failed: the device takes no size down to 4x4.", id);
                return false;
            }
            // Both sides halve together: on a device that stops at 4096, 16384 x 4096 becomes 8192
            // x 2048 and then 4096 x 1024. The floor of 4 can raise a short side, so 2 becomes 4.
            // The new size stays in the description.
            m_Desc.width = std::max(m_Desc.width / 2, 4);
            m_Desc.height = std::max(m_Desc.height / 2, 4);
        }
    }
    // The resolved format is kept in a local, so a default in the description can resolve
    // differently on a later Create.
    const int32_t format = ResolveColorFormat(m_Desc.colorFormat);
    if (format < 0 || format >= kRTFormatCount || !caps.supportsRenderTextureFormat[format])
    {
        LogFormatFailure("RenderTexture.Create failed: format unsupported - %d.", format, id);
        return false;
    }
    const bool randomWrite = (m_Desc.flags & kRTRandomWrite) != 0;
    // Only a device that binds random-write targets at all knows which formats shaders may write.
    if (randomWrite && caps.HasRandomWriteTargets() && !caps.supportsRenderTextureFormatFlag2[format])
    {
        LogFormatFailure("RenderTexture.Create failed: format unsupported for random writes - %d.", format, id);
        return false;
    }
    const bool npot = !IsPowerOfTwo(m_Desc.width) || !IsPowerOfTwo(m_Desc.height);
    if (npot && caps.npotSupport2 <= 0)
    {
        LogCreateFailure("RenderTexture.Create failed: non-power-of-two sizes not supported.", id);
        return false;
    }
    if (cube && IsDepthOnlyFormat(format))
    {
        LogCreateFailure("RenderTexture.Create failed: cubemap not supported.", id);
        return false;
    }
    if (m_Desc.dimension == kRTDimension2DArray && !caps.has2DArrayAnd3DTextures)
    {
        LogCreateFailure("RenderTexture.Create failed: 2DArray textures are not supported.", id);
        return false;
    }
    if (m_Desc.dimension == kRTDimension3D && !caps.has3DTextures)
    {
        LogCreateFailure("RenderTexture.Create failed: volume texture not supported.", id);
        return false;
    }
    if (m_Desc.dimension == kRTDimensionCubeArray)
    {
        LogCreateFailure("RenderTexture.Create failed: CubeArray textures are not supported.", id);
        return false;
    }

    // A surface kept only in tile memory has nothing for a shader to write into, so random write wins.
    if (randomWrite && (m_Desc.memorylessMode & 1) != 0)
    {
        VELMO_LOG_WARNING_OBJECT("RenderTexture.Create: enableRandomWrite and RenderTextureMemoryless.Color are not compatible, excluding "
                                 "RenderTextureMemoryles.Color.",
                                 id);
        m_Desc.memorylessMode &= ~1u;
    }

    const int32_t textureID = GetTextureID();
    const bool mips = (m_Desc.flags & kRTMipMap) != 0;
    // The flag alone is not enough: the active colour space must be 1 and the format must differ
    // from the device's default HDR format. The same result is later stored as the texture's
    // colour space, so surface and sampling agree.
    const bool srgb = (m_Desc.flags & kRTSRGB) != 0 && GetActiveColorSpace() == 1 && format != device.GetDefaultHDRRenderTargetFormat();
    uint32_t colourFlags = ((m_Desc.flags & kRTGenerateMips) != 0 ? kSurfaceGenerateMips : 0u) | (mips ? kSurfaceMips : 0u) |
                           (srgb ? kSurfaceSRGB : 0u) | (randomWrite ? kSurfaceRandomWrite : 0u) |
                           ((m_Desc.memorylessMode & 1) != 0 ? kSurfaceMemoryless : 0u) |
                           ((m_Desc.flags & kRTVRDeviceAllocated) != 0 ? kSurfaceVRDeviceAllocated : 0u);
    const int samples = m_Desc.antiAliasing;
    const int layers = GetLayerCount();
    // Noted before any surface is made, so that the failure path through DestroySurfaces can tell
    // borrowed surfaces from its own.
    m_SharedColor = sharedColor;
    m_SharedDepth = sharedDepth;
    if (IsDepthOnlyFormat(format))
    {
        // Native depth: the depth surface is the texture; the colour surface only completes the pair.
        m_ColorHandle = sharedColor != nullptr ? sharedColor
                                               : device.CreateRenderColorSurface(0, m_Desc.width, m_Desc.height, samples, layers, m_Desc.dimension,
                                                                                 format, colourFlags);
        // The depth surface carries the texture id unless it is multisampled. A depth format of 0
        // is raised to 1, since this texture would otherwise have no contents.
        m_DepthHandle = sharedDepth != nullptr ? sharedDepth
                                               : device.CreateRenderDepthSurface(samples > 1 ? 0 : textureID, m_Desc.width, m_Desc.height,
                                                                                 samples, layers, m_Desc.dimension,
                                                                                 m_Desc.depthFormat != 0 ? m_Desc.depthFormat : 1,
                                                                                 format == kRTFormatShadowMap ? kSurfaceShadowMap : 0u);
        m_DepthSampleable = false;
    }
    else
    {
        // With several samples, drawing goes to a surface with id 0, and a second one with a
        // single sample takes the texture id, so shaders read resolved colour. At 4 samples that
        // means a 4-sample and a 1-sample surface. Binding the multisampled surface directly
        // leaves out the second.
        const bool resolve = samples > 1 && (m_Desc.flags & kRTBindMultisampled) == 0;
        m_ColorHandle = sharedColor != nullptr ? sharedColor
                                               : device.CreateRenderColorSurface(samples > 1 ? 0 : textureID, m_Desc.width, m_Desc.height, samples,
                                                                                 layers, m_Desc.dimension, format,
                                                                                 colourFlags);
        if (resolve)
            m_ResolvedColorHandle =
                device.CreateRenderColorSurface(textureID, m_Desc.width, m_Desc.height, 1, layers, m_Desc.dimension, format, colourFlags);
        // Depth can be sampled beside the colour just for single-sample 2D and 2D array targets.
        // The depth surface then gets the second id, because the first belongs to the colour.
        m_DepthSampleable = m_Desc.depthFormat != 0 && caps.hasDepthTextures && samples == 1 &&
                            (m_Desc.dimension == kRTDimension2D || m_Desc.dimension == kRTDimension2DArray);
        m_DepthHandle = sharedDepth != nullptr
                            ? sharedDepth
                            : device.CreateRenderDepthSurface(m_DepthSampleable ? m_SecondaryTextureID : 0, m_Desc.width, m_Desc.height, samples,
                                                              layers, m_Desc.dimension, m_Desc.depthFormat,
                                                              (m_Desc.memorylessMode & 2) != 0 ? kSurfaceMemoryless : 0u);
    }
    // Null is not a failure in this test, as the resolve surface is optional; the two required
    // handles are tested for null separately.
    const auto failed = [](const RenderSurfaceBase* s) { return s != nullptr && (s->flags & kSurfacePlatformFailed) != 0; };
    if (m_ColorHandle == nullptr || m_DepthHandle == nullptr || failed(m_ColorHandle) || failed(m_DepthHandle) || failed(m_ResolvedColorHandle))
    {
        LogCreateFailure("RenderTexture.Create failed", id);
        // The memory count has not been raised yet and m_DeviceMemory is still 0, so this cleanup
        // takes nothing off the total.
        DestroySurfaces();
        return false;
    }
    // The figure is kept per texture so that DestroySurfaces subtracts exactly what was added,
    // even if the description has changed by then.
    m_DeviceMemory = GetMemorySize();
    s_DeviceMemory += m_DeviceMemory;
    TextureObjectMap::Insert(uint32_t(textureID), this);
    // Both ids lead to this texture, so a lookup by the depth id finds it as well.
    if (m_DepthSampleable)
        TextureObjectMap::Insert(uint32_t(m_SecondaryTextureID), this);
    device.SetRenderSurfaceName(m_ColorHandle, GetObjectName());
    device.SetRenderSurfaceName(m_DepthHandle, GetObjectName());
    SetStoredColorSpace(srgb ? 1 : 0);
    // Create may have halved the size, so texel size and mip count are worked out again.
    // ApplySettings follows because it depends on m_DepthSampleable, which is known only now.
    UpdateTexelSizeAndMips();
    ApplySettings();
    return true;
}

// Can be called with nothing created: it then subtracts 0 and skips the null handles.
void RenderTexture::DestroySurfaces()
{
    s_DeviceMemory -= m_DeviceMemory;
    m_DeviceMemory = 0;
    RenderSurfaceBase** surfaces[3] = {&m_ColorHandle, &m_ResolvedColorHandle, &m_DepthHandle};
    for (RenderSurfaceBase** surface : surfaces)
    {
        if (*surface == nullptr)
            continue;
        const bool shared = *surface == m_SharedColor || *surface == m_SharedDepth;
        // The hook runs while the surface still exists, and for borrowed surfaces too, so a
        // listener can drop its references before the handle goes.
        if (s_Hooks.onRenderBufferReleased != nullptr)
            s_Hooks.onRenderBufferReleased(*surface, this);
        if (HasGfxDevice() && !shared)
            GetGfxDevice().DestroyRenderSurface(*surface);
        *surface = nullptr;
    }
    // Cleared after the loop, which compares the handles against them.
    m_SharedColor = nullptr;
    m_SharedDepth = nullptr;
}

void RenderTexture::Release()
{
    if (!IsCreated() && m_ResolvedColorHandle == nullptr)
        return;
    // The back buffer is bound before the surfaces go, so the device is not left drawing into a
    // destroyed target.
    if (HasGfxDevice() && FindActive(0) == this)
    {
        VELMO_LOG_ERROR_OBJECT("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        MakeActiveTarget(nullptr);
    }
    DestroySurfaces();
}

// Tells the device that the contents are no longer needed; the surfaces stay and can be drawn into
// again. Colour includes the resolve surface, which would otherwise keep its old image.
void RenderTexture::DiscardContents(bool color, bool depth)
{
    if (!HasGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (color && m_ColorHandle != nullptr)
        device.DiscardContents(m_ColorHandle);
    if (color && m_ResolvedColorHandle != nullptr)
        device.DiscardContents(m_ResolvedColorHandle);
    if (depth && m_DepthHandle != nullptr)
        device.DiscardContents(m_DepthHandle);
}

RenderTexture* RenderTexture::FindActive(int index)
{
    if (!HasGfxDevice())
        return nullptr;
    const GfxDevice& device = GetGfxDevice();
    RenderSurfaceBase* surface = device.GetActiveRenderColorSurface(index);
    // A target may have depth alone, so the depth surface is tried when there is no colour at that
    // index.
    if (surface == nullptr)
        surface = device.GetActiveRenderDepthSurface();
    if (surface == nullptr || surface->backBuffer)
        return nullptr;
    // The surfaces hold no link to their texture, so the list is searched. A surface that belongs
    // to no listed texture gives null, the same answer as the back buffer.
    for (RenderTexture* texture : s_All)
        if (texture->m_ColorHandle == surface || texture->m_ResolvedColorHandle == surface || texture->m_DepthHandle == surface)
            return texture;
    return nullptr;
}

void RenderTexture::MakeActiveTarget(RenderTexture* texture, int mipLevel, int cubeFace, int depthSlice, int flags)
{
    if (!HasGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // A texture that cannot be created is treated as null, so drawing goes to the back buffer and
    // not to missing surfaces.
    if (texture != nullptr && !texture->Create())
        texture = nullptr;
    RenderTargetSetup setup;
    setup.colorCount = 1;
    setup.color[0] = texture != nullptr ? texture->m_ColorHandle : device.GetBackBufferColorSurface();
    setup.depth = texture != nullptr ? texture->m_DepthHandle : device.GetBackBufferDepthSurface();
    // The requested level is clamped to the existing ones: with 9 levels, 12 becomes 8. The
    // viewport below uses the clamped value.
    setup.mipLevel = texture != nullptr && texture->GetMipmapCount() > 1 ? std::clamp(mipLevel, 0, texture->GetMipmapCount() - 1) : 0;
    setup.cubemapFace = cubeFace;
    setup.depthSlice = depthSlice;
    device.SetRenderTargets(setup);
    if ((flags & kKeepViewport) == 0)
    {
        RectInt viewport;
        // The viewport covers the chosen level: 256 x 4 at level 3 gives 32 x 1, where the lower
        // bound of 1 replaces the 0 from the shift.
        if (texture != nullptr)
            viewport = RectInt{0, 0, std::max(texture->m_Desc.width >> setup.mipLevel, 1), std::max(texture->m_Desc.height >> setup.mipLevel, 1)};
        else if (s_Hooks.currentCameraPixelRect == nullptr || !s_Hooks.currentCameraPixelRect(viewport, true))
        {
            // Reached when there is no hook or it reports no camera rectangle; the viewport then
            // covers the whole back buffer, or is empty if there is none.
            const RenderSurfaceBase* back = device.GetBackBufferColorSurface();
            viewport = RectInt{0, 0, back != nullptr ? back->width : 0, back != nullptr ? back->height : 0};
        }
        device.SetViewport(viewport);
    }
    // The flag is handled here under the OpenGL projection convention; under the other one
    // UpdateTexelSizeAndMips marks the texture as vertically flipped instead. The two conditions
    // exclude each other, so an image is not turned twice.
    device.SetInvertProjection(texture != nullptr && (texture->m_Desc.flags & kRTFlipOnBottomOrigin) != 0 &&
                               GraphicsCapsInstance().usesOpenGLProjection);
}

void RenderTexture::ReleaseAll()
{
    // Unbinding first spares the bound texture the error that Release logs for an active target.
    MakeActiveTarget(nullptr);
    // Works on a copy because Release calls hooks, and a hook that adds or removes a texture would
    // upset a loop over the list itself.
    dynamic_array<RenderTexture*> all(s_All);
    for (RenderTexture* texture : all)
        texture->Release();
}

template<class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    TransferField(transfer, "m_Width", m_Desc.width);
    TransferField(transfer, "m_Height", m_Desc.height);
    TransferField(transfer, "m_AntiAliasing", m_Desc.antiAliasing);
    TransferField(transfer, "m_DepthFormat", m_Desc.depthFormat);
    TransferField(transfer, "m_ColorFormat", m_Desc.colorFormat);
    // Three of the flags are stored as separate bools and pass through locals in both directions.
    // The remaining flags, such as random write and eye texture, are not stored, and a read leaves
    // them as they were.
    bool mipMap = (m_Desc.flags & kRTMipMap) != 0;
    bool generateMips = (m_Desc.flags & kRTGenerateMips) != 0;
    bool srgb = (m_Desc.flags & kRTSRGB) != 0;
    TransferField(transfer, "m_MipMap", mipMap);
    TransferField(transfer, "m_GenerateMips", generateMips);
    TransferField(transfer, "m_SRGB", srgb);
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        // Bits are set or cleared one at a time, so a stored false also removes a flag that was
        // set before the read.
        AssignFlag(m_Desc.flags, kRTMipMap, mipMap);
        AssignFlag(m_Desc.flags, kRTGenerateMips, generateMips);
        AssignFlag(m_Desc.flags, kRTSRGB, srgb);
    }
    TransferField(transfer, "m_TextureSettings", m_TextureSettings);
    TransferField(transfer, "m_Dimension", m_Desc.dimension);
    TransferField(transfer, "m_VolumeDepth", m_Desc.volumeDepth);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(RenderTexture)
