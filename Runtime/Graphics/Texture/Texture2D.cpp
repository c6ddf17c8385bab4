/*
 * Keeps a 2D texture's pixels in a CPU record, validates them on load and sends them to the
 * graphics device under one or two texture ids. InitTexture or a reading Transfer fills the
 * record; PostLoad, Apply and UploadToGfxDevice then lead to UploadTexture, which converts sizes
 * the device cannot take. The main id carries the image at the device's size, and a second id can
 * carry it at its own size; m_UnscaledUploaded decides which one GetTextureID reports. CPU records
 * are reference counted, so code that writes pixels calls MakeImageDataUnique first. Streamed
 * textures bypass the record: FillAsyncUploadRequest describes where their bytes lie in a file and
 * what conversion they need.
 */
#include "Runtime/Graphics/Texture/Texture2D.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxTextureTypes.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Image/ImageBlitter.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/Graphics/Texture/TextureFormatMapping.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Graphics/Texture/TextureUploadState.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferFlags.h"

VELMO_DEFINE_NATIVE_CLASS(Texture2D, 28, &ProduceNativeObject<Texture2D>, nullptr, nullptr, nullptr)

namespace
{
const int32_t kMaxTextureDimension = 16384;

// A power of two shares no bit with the number below it: 8 & 7 is 0, while 12 & 11 is 8. Zero and
// negative values are turned away first, since 0 would pass the bit test.
bool IsPowerOfTwo(int32_t x)
{
    return x > 0 && (x & (x - 1)) == 0;
}

// Without a device the answer is false. UploadTexture uses this to decide whether a mipmapped
// texture needs its level count taken from the device size.
bool OnGLFamilyRenderer()
{
    if (!HasGfxDevice())
        return false;
    const int renderer = GetGfxDevice().GetRenderer();
    return renderer == 8 || renderer == 11 || renderer == 17;
}

// The upload's own view of a level of one image of a record, size halving from the image's.
uint64_t LevelBytes(int32_t w, int32_t h, TextureFormat format)
{
    return ComputeTextureImageSize(w, h, format);
}
}  // namespace

// The second id is reserved here, long before it is known whether an upload will need it. With no
// device the number comes from NextTextureID instead, so the texture still has an id.
Texture2D::Texture2D(MemoryLabel label, ObjectCreationMode mode)
    : Texture(label, mode), m_UnscaledTextureID(static_cast<uint32_t>(HasGfxDevice() ? GetGfxDevice().CreateTextureID() : NextTextureID()))
{
}

Texture2D::~Texture2D()
{
    ReleaseImageData();
}

void Texture2D::ReleaseBeforeDestroy()
{
    // Unload has to run while m_UnscaledTextureID is still set, because it deletes the second
    // device texture by that id. Zeroing the id afterwards keeps a repeated call from freeing it
    // twice.
    Unload();
    if (m_UnscaledTextureID != 0)
    {
        TextureObjectMap::Erase(m_UnscaledTextureID);
        if (HasGfxDevice())
            GetGfxDevice().FreeTextureID(static_cast<int32_t>(m_UnscaledTextureID));
        m_UnscaledTextureID = 0;
    }
    Texture::ReleaseBeforeDestroy();
}

void Texture2D::RestoreDefaults()
{
    Texture::RestoreDefaults();
    m_TextureSettings.Reset();
}

// A texture that itself lives under the texture cache label keeps its pixels there too; other
// textures charge theirs to kMemTexture.
MemoryLabel Texture2D::ImageDataLabel() const
{
    return GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
}

// The result changes with m_UnscaledUploaded, so the flag must be set before asking for the second
// id and cleared only after the last use of it. UploadTexture and Unload both depend on that
// order.
int32_t Texture2D::GetTextureID() const
{
    return m_UnscaledUploaded ? static_cast<int32_t>(m_UnscaledTextureID) : static_cast<int32_t>(m_TextureID);
}

// Matches GetTextureID: while the unscaled texture is the one handed out, a texel is measured on
// the image's own size, so a width of 100 gives 0.01. Otherwise the stored size set by
// SetTexelSize applies.
void Texture2D::GetTexelSize(float& x, float& y) const
{
    if (m_UnscaledUploaded)
    {
        x = 1.0f / static_cast<float>(m_Width);
        y = 1.0f / static_cast<float>(m_Height);
        return;
    }
    Texture::GetTexelSize(x, y);
}

// A support level of 0 refuses such sizes outright, 1 accepts them without mipmaps and 2 accepts
// them with mipmaps as well. At level 1 a device may additionally refuse compressed formats.
bool Texture2D::CanUploadNonPowerOfTwo() const
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    const int32_t npot = caps.npotSupport;
    if (npot == 0)
        return false;
    // The CPU record's format takes precedence over m_Format while there is a record, since those
    // are the pixels that would be uploaded.
    const TextureFormat format = m_ImageData != nullptr ? m_ImageData->format : m_Format;
    if (npot == 1 && caps.requiresPowerOfTwoCompressedTextures && IsCompressedTextureFormat(format))
        return false;
    return HasMipMap() ? npot == 2 : npot > 0;
}

// Tells whether the device texture could be built again after being dropped. A texture made
// unreadable cannot; otherwise a CPU record, the readable flag or a copy in a loaded file is
// enough.
bool Texture2D::IsReloadable() const
{
    if (m_MadeUnreadable)
        return false;
    if (m_ImageData != nullptr || m_IsReadable)
        return true;
    return IsStoredInLoadedFile();
}

// Checks the request and works out the byte size of one image before InitializeImage changes the
// texture's own fields. A mipCount of -1 asks for the full chain when the mipmap flag is set, and
// for one level when it is not.
bool Texture2D::InitTexture(int32_t width, int32_t height, TextureFormat format, uint32_t flags, int32_t imageCount, int32_t mipCount,
                            intptr_t nativeTexture)
{
    // The unsigned casts cover negative sizes as well: -1 becomes 4294967295 and fails the same
    // comparison. A size of 0 passes.
    if (static_cast<uint32_t>(width) > kMaxTextureDimension || static_cast<uint32_t>(height) > kMaxTextureDimension)
    {
        VELMO_LOG_ERROR_OBJECT("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidStoredTextureFormat(format))
    {
        VELMO_LOG_ERROR_OBJECT("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    // Formats in this range depend on the device, so the capability table decides; formats outside
    // it skip this check.
    if (format >= 15 && format <= 22 && !GraphicsCapsInstance().supportsTextureFormat[format])
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "TextureFormat %d is not supported on this platform", format);
        return false;
    }
    const bool mips = (flags & kTextureCreateMipMaps) != 0;
    uint64_t size;
    if (mipCount == -1 && mips)
    {
        // The level count comes from the device's size for the texture, which may differ from the
        // requested size, while the byte size below is computed on the requested width and height.
        mipCount = CalcMipCount(GetGPUTextureSize(width, true, format), GetGPUTextureSize(height, true, format), 1);
        size = ComputeMipChainSize(width, height, format, mipCount);
    }
    else if (mipCount == -1)
    {
        mipCount = 1;
        size = ComputeTextureImageSize(width, height, format);
    }
    else
        size = mips ? ComputeMipChainSize(width, height, format, mipCount) : ComputeTextureImageSize(width, height, format);
    // The product may wrap for a huge size, but then the first test below has already failed. With
    // size under 2^32 and an int32 count, 64 bits hold the product. A negative count is treated as
    // 0.
    const uint64_t total = size * static_cast<uint64_t>(std::max(imageCount, 0));
    // One image, all images together, and all images plus one more pixel each have to fit in 32
    // bits. The failure is reported by the return value alone, without a log line.
    if (size > 0xFFFFFFFFull || total > 0xFFFFFFFFull || total + GetBytesPerPixel(format) > 0xFFFFFFFFull)
        return false;
    if (nativeTexture != 0)
    {
        if (HasGfxDevice())
            GetGfxDevice().RegisterNativeTexture(static_cast<int32_t>(m_TextureID), nativeTexture, 2);
        // This flag makes InitializeImage skip the CPU record, and makes a later Unload unregister
        // the outside texture from m_TextureID.
        flags |= kTextureCreateNativeTexture;
    }
    InitializeImage(width, height, format, size, flags, imageCount, mipCount);
    return true;
}

// Replaces everything the texture held: the old record goes first, then the device textures unless
// the caller asked to keep them, and then the fields and a new record. It checks nothing itself
// beyond the mip count, so sizes and format must have been validated by the caller.
void Texture2D::InitializeImage(int32_t width, int32_t height, TextureFormat format, uint64_t imageSize, uint32_t flags, int32_t imageCount,
                                int32_t mipCount)
{
    ReleaseImageData();
    // Unload reads m_CreationFlags to see whether a native texture must be unregistered, so it has
    // to run before the new flags are stored.
    if ((flags & kTextureCreateKeepDeviceTexture) == 0)
        Unload();
    m_CreationFlags = flags;
    m_Dimension = 2;
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_CompleteImageSize = static_cast<int32_t>(imageSize);
    m_ImageCount = imageCount;
    const bool mips = (flags & kTextureCreateMipMaps) != 0;
    m_GPUWidth = GetGPUTextureSize(width, mips, format);
    m_GPUHeight = GetGPUTextureSize(height, mips, format);
    // A mip count outside 1 to the full chain of the device size falls back to a single level
    // rather than to the nearest valid count. A 256 x 256 texture has nine levels, so asking for
    // ten gives one.
    SetMipCount(mipCount >= 1 && CalcMipCount(m_GPUWidth, m_GPUHeight, 1) >= mipCount ? mipCount : 1);
    // A native texture gets no CPU record, so m_ImageData stays null for it. For others the pixels
    // are cleared unless the caller passed the uninitialized flag.
    if ((flags & kTextureCreateNativeTexture) == 0)
        m_ImageData = TextureImageData::Create(ImageDataLabel(), width, height, format, imageSize, imageCount, GetMipmapCount(),
                                               (flags & kTextureCreateUninitialized) == 0, true);
    SetTexelSize(1.0f / static_cast<float>(m_GPUWidth), 1.0f / static_cast<float>(m_GPUHeight));
    m_PowerOfTwo = IsPowerOfTwo(width) && IsPowerOfTwo(height);
}

// Copy on write: a record with a single reference is already private and is left alone. Otherwise
// the texture takes a clone and gives back its reference on the shared one. Pointers taken from
// m_ImageData before this call may afterwards refer to a record this texture no longer holds.
void Texture2D::MakeImageDataUnique()
{
    if (m_ImageData == nullptr || m_ImageData->refCount.load(std::memory_order_relaxed) == 1)
        return;
    TextureImageData* copy = TextureImageData::Clone(*m_ImageData);
    TextureImageData::Release(m_ImageData);
    m_ImageData = copy;
}

void Texture2D::ReleaseImageData()
{
    TextureImageData::Release(m_ImageData);
    m_ImageData = nullptr;
}

// Makes the record private before handing out a view, so writes through the view do not reach
// other holders of the same pixels. Without a record the reference is reset to an empty one and
// the result is false.
bool Texture2D::GetWritableImage(ImageReference& reference, int32_t image, int32_t level)
{
    if (m_ImageData == nullptr)
    {
        reference = ImageReference();
        return false;
    }
    MakeImageDataUnique();
    return m_ImageData->GetImageReference(reference, image, level);
}

// Deletes whatever this texture has on the device and clears the matching flags. The flags are
// cleared even with no device present, so the texture then counts as not uploaded. The CPU record
// is untouched.
void Texture2D::Unload()
{
    GfxDevice* device = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    if ((m_CreationFlags & kTextureCreateNativeTexture) != 0 && m_TextureID != 0 && device != nullptr)
        device->UnregisterNativeTexture(static_cast<int32_t>(m_TextureID));
    if (m_Uploaded)
    {
        if (device != nullptr)
            device->DeleteTexture(static_cast<int32_t>(m_TextureID));
        m_Uploaded = false;
    }
    if (m_UnscaledUploaded)
    {
        // GetTextureID yields the second id only while m_UnscaledUploaded is true, so the delete
        // must come before the flag is cleared; the other order would delete by the main id.
        if (device != nullptr)
            device->DeleteTexture(GetTextureID());
        m_UnscaledUploaded = false;
    }
}

void Texture2D::UnloadFromGfxDevice(bool force)
{
    // A texture made unreadable is refused by UploadToGfxDevice, so dropping it here would lose it
    // for good. Only a forced unload goes through with that.
    if (m_MadeUnreadable && !force)
        return;
    Unload();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_MadeUnreadable)
        return;
    // A true result from the reload means there is nothing left to upload here; a false one sends
    // the current CPU record.
    if (!ReloadFromDiskIfNoData(m_ImageData, m_IsReadable))
        UploadTexture(false);
}

void Texture2D::ApplySettings()
{
    m_TextureSettings.InvalidateForTextureFormat(GetQueryFormat());
    TextureSettings::ApplyToDevice(m_TextureSettings, static_cast<int32_t>(m_TextureID), GetDimension(), HasMipMap(),
                                   GetActiveTextureColorSpace(), GetDepthCompareMode(), !m_PowerOfTwo);
    // Filter and wrap settings belong to each device texture, so the unscaled one needs the same
    // call under its own id.
    if (m_UnscaledUploaded)
        TextureSettings::ApplyToDevice(m_TextureSettings, GetTextureID(), GetDimension(), HasMipMap(), GetActiveTextureColorSpace(),
                                       GetDepthCompareMode(), !m_PowerOfTwo);
}

// Creates an empty record at the size the device wants for the given format, with a full mip chain
// if the texture has mipmaps. Its pixels start cleared, so a level that FillUploadLevel cannot
// fill holds zeros instead of stray memory. The caller owns the returned reference.
TextureImageData* Texture2D::NewUploadImageData(TextureFormat format) const
{
    const bool mips = HasMipMap();
    const int32_t w = GetGPUTextureSize(m_Width, mips, format), h = GetGPUTextureSize(m_Height, mips, format);
    const int32_t mipCount = mips ? CalcMipCount(w, h, 1) : 1;
    const uint64_t size = mips ? ComputeFullMipChainSize(w, h, format) : ComputeTextureImageSize(w, h, format);
    const int32_t images = m_ImageData != nullptr ? m_ImageData->imageCount : 0;
    return TextureImageData::Create(kMemTexture, w, h, format, size, images, mipCount, true, true);
}

// Builds a view that owns nothing and is valid only while the record and its pixel buffer live.
// The const is cast away because the same descriptor type also serves as a write target.
UploadImageDescriptor DescribeImageData(const TextureImageData& data)
{
    UploadImageDescriptor d;
    d.data = const_cast<uint8_t*>(data.pixels.data());
    d.imageStride = int64_t(data.imageSize);
    d.width = data.width;
    d.height = data.height;
    // A record without pixels reports zero images, so the image range checks of the functions
    // taking this descriptor reject it.
    d.imageCount = data.pixels.empty() ? 0 : data.imageCount;
    d.format = data.format;
    d.mipCount = data.mipCount;
    return d;
}

bool Texture2D::ExtractImageFromData(const TextureImageData& source, ImageReference& destination, int blitMode, bool pickNearestMip, int image)
{
    return ExtractImageFromLevels(DescribeImageData(source), destination, blitMode, pickNearestMip, image);
}

// Gets one image of a record into the destination in three steps: choose a source level, unpack it
// if it is compressed, then blit it at the destination's size. An empty source, an image out of
// range or a failed decompression returns false before the destination is written.
bool Texture2D::ExtractImageFromLevels(const UploadImageDescriptor& source, ImageReference& destination, int blitMode, bool pickNearestMip,
                                       int image)
{
    if (source.width == 0 || source.height == 0 || image < 0 || image >= source.imageCount || source.data == nullptr)
        return false;
    // The level closest to the destination size is used, but no further down than the last one
    // stored. Without pickNearestMip the full-size level is taken.
    const int32_t m = pickNearestMip ? std::min(GetMipLevelForSize(source.width, source.height, destination.width, destination.height),
                                                source.mipCount - 1)
                                     : 0;
    const int32_t w = std::max(1, source.width >> m), h = std::max(1, source.height >> m);
    // Images lie one stride apart and each holds its levels from large to small. The chain size of
    // the first m levels is therefore the offset of level m, and 0 for level 0.
    const uint8_t* level = source.data + size_t(image) * size_t(source.imageStride) + ComputeMipChainSize(source.width, source.height, source.format, m);
    Image temp;
    ImageReference from;
    if (IsCompressedTextureFormat(source.format))
    {
        const TextureFormat plain = (source.format == kTexFormatBC6H && GraphicsCapsInstance().supportsTextureFormat[kTexFormatRGBAHalf])
                                        ? kTexFormatRGBAHalf
                                        : kTexFormatRGBA32;
        // Block formats decode in whole 4 x 4 blocks, so the buffer is rounded up: a width of 5
        // gives (5 + 3) & ~3 = 8. The SubRect below trims the view back to the real level size.
        temp = Image((w + 3) & ~3, (h + 3) & ~3, plain);
        const uint64_t levelOffset = uint64_t(level - (source.data + size_t(image) * size_t(source.imageStride)));
        // The decoder is told how many bytes remain in this image from the level onward. If the
        // level would start past the end, the count is 0 instead of a wrapped unsigned value.
        const size_t levelBytes = uint64_t(source.imageStride) > levelOffset ? size_t(uint64_t(source.imageStride) - levelOffset) : 0;
        if (plain != kTexFormatRGBA32 || temp.rowBytes != temp.width * 4 ||
            !DecompressTextureImage(source.format, w, h, level, levelBytes, temp.width, temp.height, temp.pixels))
        {
            temp.FreePixels();
            return false;
        }
        from = temp.SubRect(0, 0, w, h);
    }
    else
        from.InitExternal(w, h, TextureFormatRowBytes(w, source.format), source.format, const_cast<uint8_t*>(level));
    BlitImageFrom(destination, from, blitMode);
    // A plain copy does not stretch, so a destination larger than the level has an area beyond w x
    // h that still needs filling.
    if (blitMode == kImageBlitCopy)
        PadImageEdges(destination, w, h);
    // The source view may point into this buffer, so it can be freed only once the blit and the
    // padding are done.
    temp.FreePixels();
    return true;
}

// Fills one level of one image of an upload record. Scaled fills go through a bilinear blit;
// unscaled ones copy blocks for compressed formats and texels for the rest. A level or image the
// target does not have is ignored, which lets the caller loop over the texture's own mip count.
void FillUploadLevel(const UploadImageDescriptor& source, const UploadImageDescriptor& target, int32_t image, int32_t level, bool scaled)
{
    if (source.width == 0 || source.height == 0 || level >= target.mipCount || image >= target.imageCount || target.data == nullptr)
        return;
    const int32_t dw = std::max(1, target.width >> level), dh = std::max(1, target.height >> level);
    uint8_t* to = target.data + size_t(image) * size_t(target.imageStride) + ComputeMipChainSize(target.width, target.height, target.format, level);
    if (!scaled && IsCompressedTextureFormat(target.format))
    {
        // This path reads the source pointer directly, without the checks ExtractImageFromLevels
        // makes, so the image index and the pointer are tested here.
        if (image >= source.imageCount || source.data == nullptr)
            return;
        // Both records can have different sizes, so the source level is chosen by the target
        // level's size and not by its index.
        const int32_t m = std::min(GetMipLevelForSize(source.width, source.height, dw, dh), source.mipCount - 1);
        const uint8_t* from =
            source.data + size_t(image) * size_t(source.imageStride) + ComputeMipChainSize(source.width, source.height, source.format, m);
        CopyCompressedBlockRows(source.format, from, std::max(1, source.width >> m), std::max(1, source.height >> m), to, dw, dh, true);
        return;
    }
    ImageReference view;
    if (!IsCompressedTextureFormat(target.format))
        view.InitExternal(dw, dh, TextureFormatRowBytes(dw, target.format), target.format, to);
    Texture2D::ExtractImageFromLevels(source, view, scaled ? kImageBlitBilinear : kImageBlitCopy, true, image);
}

bool Texture2D::ExtractImage(ImageReference& destination, int blitMode, bool pickNearestMip, int imageIndex) const
{
    if (m_ImageData == nullptr)
    {
        VELMO_LOG_ERROR_OBJECT("Texture is not accessible.", GetInstanceID());
        return false;
    }
    return ExtractImageFromData(*m_ImageData, destination, blitMode, pickNearestMip, imageIndex);
}

// Yields the two records UploadTexture sends, each carrying one reference that the caller must
// release separately. If the device takes the size as it is, both are the CPU record; otherwise
// new records are built. It needs m_ImageData to be set.
void Texture2D::PrepareUploadImages(TextureImageData*& main, TextureImageData*& unscaled)
{
    if (m_Dimension == 1)
        m_Dimension = 2;
    TextureImageData& cpu = *m_ImageData;
    const TextureFormat format = cpu.format;
    const int32_t align = GetBlockAlignment(format);
    // The size must be a whole number of blocks and either a power of two or allowed by the
    // device. With blocks of 4, a width of 10 leaves 2 over and forces the conversion.
    if (m_Width % align == 0 && m_Height % align == 0 && (m_PowerOfTwo || CanUploadNonPowerOfTwo()))
    {
        // Two references are added because main and unscaled are released independently later; the
        // texture's own reference stays on top of these.
        cpu.AddRef();
        cpu.AddRef();
        main = unscaled = &cpu;
        SetTexelSize(1.0f / static_cast<float>(m_Width), 1.0f / static_cast<float>(m_Height));
        return;
    }
    const bool padded = GetUsageMode() == 6;
    // Compressed blocks cannot be stretched, so the scaled record of such a texture is RGBA32
    // while the unscaled record keeps the original format. Usage mode 6 has no scaled record.
    main = padded ? nullptr : NewUploadImageData(IsCompressedTextureFormat(format) ? kTexFormatRGBA32 : format);
    unscaled = NewUploadImageData(format);
    const UploadImageDescriptor source = DescribeImageData(cpu);
    for (int32_t i = 0; i < cpu.imageCount; ++i)
        for (int32_t j = 0; j < GetMipmapCount(); ++j)
        {
            if (!padded)
                FillUploadLevel(source, DescribeImageData(*main), i, j, true);
            FillUploadLevel(source, DescribeImageData(*unscaled), i, j, false);
        }
    if (padded)
    {
        // In usage mode 6 the unstretched copy becomes the main texture and the CPU record takes
        // the second slot. It gets a reference of its own so that the caller can release both
        // slots alike.
        main = unscaled;
        cpu.AddRef();
        unscaled = &cpu;
    }
}

// Decides how many large levels to leave out, first for the quality limit and then for the device
// limit, and returns the remaining top size and its byte offset. At least one level stays. For 16
// x 16 with a limit of 2, the second step would give 4 x 4, so only one level is skipped and 8 x 8
// is on top.
LevelSkip SkipTopLevels(int32_t width, int32_t height, TextureFormat format, int32_t mipCount, int32_t skipLimit)
{
    LevelSkip result;
    result.width = width;
    result.height = height;
    int32_t skip = std::min(skipLimit, mipCount - 1);
    // The quality limit never leaves a level below 8 texels.
    while (skip > 0 && ((width >> skip) < 8 || (height >> skip) < 8))
        --skip;
    auto halve = [&] {
        // The size of the level being dropped is added before the dimensions shrink; the other way
        // round the offset would count the wrong levels.
        result.byteOffset += LevelBytes(result.width, result.height, format);
        result.width = std::max(1, result.width / 2);
        result.height = std::max(1, result.height / 2);
    };
    for (int32_t i = 0; i < skip; ++i)
        halve();
    // Then whatever the device cannot hold, while levels remain.
    const int32_t maxSize = GraphicsCapsInstance().maxTextureSize;
    // A maximum of 0 switches this limit off. The loop may run out of levels with the size still
    // too large, and UploadImageToDevice checks for that.
    while (skip < mipCount - 1 && maxSize > 0 && (result.width > maxSize || result.height > maxSize))
    {
        halve();
        ++skip;
    }
    result.levels = skip;
    return result;
}

void UploadImageToDevice(int32_t textureID, TextureImageData& image, int32_t mipCount, uint32_t uploadFlags, int32_t usageMode, int32_t colorSpace,
                         int32_t skipLimit)
{
    (void)usageMode;  // the device's upload record carries no usage mode
    // The size passed is that of one image, starting at the first pixel, so image 0 is what
    // reaches the device.
    if (HasGfxDevice())
        UploadImageToDevice(GetGfxDevice(), textureID, image.pixels.data(), image.imageSize, image.width, image.height, image.format, mipCount,
                            uploadFlags, colorSpace, skipLimit);
}

void UploadImageToDevice(GfxDevice& device, int32_t textureID, const uint8_t* data, uint64_t dataSize, int32_t width, int32_t height,
                         TextureFormat format, int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace, int32_t skipLimit)
{
    const LevelSkip skipped = SkipTopLevels(width, height, format, mipCount, skipLimit);
    const int32_t w = skipped.width, h = skipped.height, skip = skipped.levels;
    const int32_t maxSize = GraphicsCapsInstance().maxTextureSize;
    GfxTextureUpload upload;
    upload.dimension = 2;
    upload.flags = uploadFlags;
    static const uint8_t kFallbackTexel[4] = {0xFF, 0x80, 0x80, 0xFF};
    // Two cases cannot be uploaded as they are: a smallest level still above the device limit,
    // such as 8192 x 8192 without mipmaps against a limit of 4096, and an offset past the data. A
    // 1 x 1 texture is sent instead, so the id still gets contents. The second test also keeps the
    // subtraction below from wrapping.
    if ((maxSize > 0 && (w > maxSize || h > maxSize)) || skipped.byteOffset > dataSize)
    {
        upload.data = kFallbackTexel;
        upload.dataSize = 4;
        upload.width = upload.height = 1;
        upload.format = TextureFormatToGfxFormat(kTexFormatARGB32, 0);
        upload.mipCount = 1;
    }
    else
    {
        upload.data = data + skipped.byteOffset;
        upload.dataSize = dataSize - skipped.byteOffset;
        upload.width = w;
        upload.height = h;
        upload.format = TextureFormatToGfxFormat(format, colorSpace);
        // The count shrinks with the skipped levels, because the data pointer now begins at the
        // first level kept.
        upload.mipCount = mipCount - skip;
    }
    device.UploadTexture2D(textureID, upload);
}

// Sends the CPU record to the main id and, where the device size differs, also to the second id.
// Then it drops the record if the texture is not readable. The bool parameter has no effect. A
// missing or incomplete record is logged and nothing is sent.
void Texture2D::UploadTexture(bool)
{
    if (m_ImageData == nullptr)
    {
        VELMO_LOG_ERROR_OBJECT("No texture data available to upload", GetInstanceID());
        return;
    }
    if (m_ImageData->width == 0 || m_ImageData->height == 0 || !HasGfxDevice())
        return;
    // Uploads read whole images: a record that does not hold them is never handed to the device.
    if (m_ImageData->imageCount < 1 || m_ImageData->pixels.size() < m_ImageData->imageSize * static_cast<uint64_t>(m_ImageData->imageCount))
    {
        VELMO_LOG_ERROR_OBJECT("No texture data available to upload", GetInstanceID());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    TextureImageData* main = nullptr;
    TextureImageData* unscaled = nullptr;
    PrepareUploadImages(main, unscaled);
    // In usage mode 6 the main record is padded rather than stretched, so the device size and the
    // texel size are taken from the record actually sent.
    if (GetUsageMode() == 6)
    {
        m_GPUWidth = main->width;
        m_GPUHeight = main->height;
        SetTexelSize(1.0f / static_cast<float>(m_GPUWidth), 1.0f / static_cast<float>(m_GPUHeight));
    }
    // Without immutable storage an OpenGL-family device completes a mipmapped texture only with every
    // level down to 1 x 1.
    int32_t mipCount = GetMipmapCount();
    if (OnGLFamilyRenderer() && !GraphicsCapsInstance().hasImmutableTextureStorage)
        mipCount = HasMipMap() ? CalcMipCount(m_GPUWidth, m_GPUHeight, 1) : 1;
    const int32_t color = GetActiveTextureColorSpace();
    // The count is capped by what the record holds, so no level beyond its pixels is announced.
    UploadImageToDevice(static_cast<int32_t>(m_TextureID), *main, std::min(mipCount, main->mipCount),
                        m_IsReadable ? (kGfxUploadDataStaysValid | kGfxUploadReadable) : kGfxUploadDataStaysValid, GetUsageMode(), color,
                        GetMasterTextureLimit());
    TextureObjectMap::Insert(m_TextureID, this);
    // Mipmap and power of two arguments come from the record that was sent, since a conversion can
    // give it other values than the texture's own fields.
    TextureSettings::ApplyToDevice(m_TextureSettings, static_cast<int32_t>(m_TextureID), GetDimension(), main->mipCount > 1, color,
                                   GetDepthCompareMode(), !(IsPowerOfTwo(main->width) && IsPowerOfTwo(main->height)));
    m_Uploaded = true;
    // This gives back the reference from PrepareUploadImages. When main is the CPU record itself,
    // m_ImageData still holds its own reference, so reading it below is valid.
    device.ReleaseSharedTextureData(main);

    // The second texture is needed only when the device size differs from the image size; usage
    // mode 6 already sent the image unstretched. Either branch gives up the reference on unscaled.
    if ((m_ImageData->width != m_GPUWidth || m_ImageData->height != m_GPUHeight) && GetUsageMode() != 6)
    {
        // Set before GetTextureID is called, so that the call returns the second id and not the
        // main one.
        m_UnscaledUploaded = true;
        const int32_t id = GetTextureID();
        UploadImageToDevice(id, *unscaled, std::min(GetMipmapCount(), unscaled->mipCount), kGfxUploadDataStaysValid, GetUsageMode(), color,
                            GetMasterTextureLimit());
        TextureObjectMap::Insert(static_cast<uint32_t>(id), this);
        TextureSettings::ApplyToDevice(m_TextureSettings, id, GetDimension(), unscaled->mipCount > 1, color, GetDepthCompareMode(),
                                       !(IsPowerOfTwo(unscaled->width) && IsPowerOfTwo(unscaled->height)));
        device.ReleaseSharedTextureData(unscaled);
    }
    else
        TextureImageData::Release(unscaled);
    device.SetTextureName(static_cast<int32_t>(m_TextureID), GetObjectName());
    // An unreadable texture needs no pixels in memory after the upload. Another upload would first
    // have to fill the record again.
    if (!m_IsReadable && m_ImageData != nullptr)
        ReleaseImageData();
}

// Recomputes the smaller levels of each image in place from its largest one. It does nothing
// without mipmaps or without a CPU record, and logs an error for compressed formats, whose blocks
// cannot be averaged directly.
void Texture2D::RebuildMipMaps()
{
    if ((m_CreationFlags & kTextureCreateMipMaps) == 0 && !HasMipMap())
        return;
    if (m_ImageData == nullptr)
        return;
    if (IsCompressedTextureFormat(m_ImageData->format))
    {
        VELMO_LOG_ERROR_OBJECT("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // The levels are written in place, so a shared record has to be cloned first.
    MakeImageDataUnique();
    for (int32_t i = 0; i < m_ImageData->imageCount; ++i)
        BuildMipChain(m_ImageData->ImagePixels(i), m_ImageData->width, m_ImageData->height, 1, m_ImageData->format, m_ImageData->mipCount);
}

void Texture2D::ApplyWithMipRebuild()
{
    RebuildMipMaps();
    UploadTexture(false);
}

void Texture2D::ApplyWithoutMipRebuild()
{
    UploadTexture(false);
}

void Texture2D::Apply(bool updateMipMaps, bool makeNoLongerReadable)
{
    // UploadTexture reads m_IsReadable for its upload flags and to decide whether to drop the
    // record, so a change of readability has to come before the upload.
    if (makeNoLongerReadable)
        MarkNoLongerReadable();
    // Compressed textures take the path without a rebuild even when one is requested, which avoids
    // the error RebuildMipMaps would log.
    if (IsCompressedTextureFormat(GetQueryFormat()) || !updateMipMaps)
        ApplyWithoutMipRebuild();
    else
        ApplyWithMipRebuild();
}

// Without a stream path it returns false and leaves the CPU record alone, so PostLoad can upload
// that instead. With a path the record is released whatever the result, so after a failure
// PostLoad finds nothing to upload.
bool Texture2D::UploadStreamedData()
{
    if (GetStreamingInfo().path.empty())
        return false;
    if (m_ImageData != nullptr && (m_ImageData->width != m_GPUWidth || m_ImageData->height != m_GPUHeight) && GetUsageMode() != 6)
        TextureObjectMap::Insert(static_cast<uint32_t>(GetTextureID()), this);
    const bool result = Texture::UploadStreamedData();
    ReleaseImageData();
    return result;
}

// Describes a read from the stream file and the conversion to follow it. It also changes the
// texture: the uploaded flags are set as the request is filled, so GetTextureID and Unload act on
// them from then on.
void Texture2D::FillAsyncUploadRequest(AsyncUploadRequest& request, int32_t skip)
{
    const bool mips = HasMipMap();
    int32_t mipCount = GetMipmapCount();
    int32_t w = m_Width, h = m_Height;
    uint64_t offset = GetStreamingInfo().offset;
    if (skip != 0 && GetDimension() != 4)
    {
        // Skipped levels are not read at all: the file offset moves past them, and size and mip
        // count describe what remains. Dropping one level of a 256 x 256 texture starts the read
        // at its 128 x 128 level.
        const LevelSkip skipped = SkipTopLevels(w, h, m_Format, mipCount, skip);
        w = skipped.width;
        h = skipped.height;
        offset += skipped.byteOffset;
        mipCount -= skipped.levels;
    }
    request.format = m_Format;
    request.path = FileSystemRootInstance().ToAbsolutePath(GetStreamingInfo().path.c_str());
    request.fileOffset = offset;
    request.width = w;
    request.height = h;
    request.skip = skip;
    request.imageSize = int64_t(mips ? ComputeMipChainSize(w, h, m_Format, mipCount) : ComputeTextureImageSize(w, h, m_Format));
    request.imageCount = m_ImageCount;
    if (mips)
        request.flags |= kAsyncUploadHasMipMaps;

    const int32_t align = GetBlockAlignment(m_Format);
    const bool pow2 = IsPowerOfTwo(w) && IsPowerOfTwo(h);
    // Applies the same test as PrepareUploadImages, but to the size left after skipping levels,
    // since that is the size the device would receive.
    if (w % align != 0 || h % align != 0 || (!pow2 && !CanUploadNonPowerOfTwo()))
    {
        request.flags |= kAsyncUploadNeedsConversion;
        // The texture's own format (the unscaled copy, or the texture itself with usage 6) and, for block
        // formats, RGBA32 for the texture at the device's size.
        auto describe = [&](UploadImageDescriptor& image, TextureFormat format) {
            image.format = format;
            image.width = GetGPUTextureSize(w, mips, format);
            image.height = GetGPUTextureSize(h, mips, format);
            image.mipCount = mips ? CalcMipCount(image.width, image.height, 1) : 1;
            image.imageStride = int64_t(mips ? ComputeMipChainSize(image.width, image.height, format, image.mipCount)
                                             : ComputeTextureImageSize(image.width, image.height, format));
        };
        describe(request.unscaledImage, m_Format);
        describe(request.mainImage, IsCompressedTextureFormat(m_Format) ? kTexFormatRGBA32 : m_Format);
        if (GetUsageMode() == 6)
        {
            m_GPUWidth = request.unscaledImage.width;
            m_GPUHeight = request.unscaledImage.height;
        }
    }
    else
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
    request.unscaledImage.imageCount = request.mainImage.imageCount = m_ImageCount;
    // Both converted images share one count, which may not exceed the levels read from the file.
    if ((request.flags & kAsyncUploadNeedsConversion) != 0)
        request.unscaledImage.mipCount = request.mainImage.mipCount = std::min(request.mainImage.mipCount, mipCount);
    request.packedWord = AsyncUploadPackedWord::WithMipCount(request.packedWord, mipCount);
    if ((w != GetGPUTextureSize(w, mips, m_Format) || h != GetGPUTextureSize(h, mips, m_Format)) && GetUsageMode() != 6)
    {
        request.flags |= kAsyncUploadUnscaled;
        m_UnscaledUploaded = true;
        request.unscaledTextureID = m_UnscaledTextureID;
    }
    if (GetUsageMode() == 6)
        SetTexelSize(1.0f / float(m_GPUWidth), 1.0f / float(m_GPUHeight));
    m_Uploaded = true;
}

// Streamed data is tried first and the CPU record second. Mode bit 0x20 suppresses the upload, and
// so does a record that ValidateLoadedData rejected.
void Texture2D::PostLoad(int mode)
{
    if ((mode & 0x20) != 0)
        return;
    if (m_LoadRejected)
        return;
    if (UploadStreamedData())
        return;
    if (m_ImageData != nullptr)
        UploadTexture(false);
}

// Returns null for a consistent record, or else a phrase that completes the sentence logged by
// ValidateLoadedData. It reads the members, so Transfer must store the loaded values before
// calling it. The checks build on each other: sizes are computed only once format, dimensions and
// mip count have passed.
const char* Texture2D::StoredRecordProblem(bool byteCountMatches) const
{
    // A texture saved after it dropped its CPU copy stores no size, format or pixels.
    if (m_Format == 0 && m_Width == 0 && m_Height == 0 && m_ImageCount == 0 && byteCountMatches)
        return nullptr;
    const char* problem = nullptr;
    // The longer of the two chains is the limit, because the level count may have been derived
    // from the device size rather than from the stored size.
    const int32_t mipLimit = std::max(CalcMipCount(m_Width, m_Height, 1), CalcMipCount(m_GPUWidth, m_GPUHeight, 1));
    if (!IsValidStoredTextureFormat(m_Format))
        problem = "a format outside the valid set";
    else if (static_cast<uint32_t>(m_Width) > kMaxTextureDimension || static_cast<uint32_t>(m_Height) > kMaxTextureDimension)
        problem = "a size outside 0..16384";
    else if (m_ImageCount < 0 || (m_ImageCount == 0 && (m_Width != 0 || m_Height != 0)))
        problem = "an image count that does not fit its size";
    else if (GetMipmapCount() < 1 || GetMipmapCount() > std::max(1, mipLimit))
        problem = "more mip levels than its size has";
    else
    {
        const uint64_t expected = GetMipmapCount() > 1 ? ComputeMipChainSize(m_Width, m_Height, m_Format, GetMipmapCount())
                                                       : ComputeTextureImageSize(m_Width, m_Height, m_Format);
        // The stored size must match exactly: a 4 x 4 RGBA32 image with three levels takes 64 + 16
        // + 4 = 84 bytes. Negative values are refused separately.
        if (static_cast<uint64_t>(static_cast<uint32_t>(m_CompleteImageSize)) != expected || m_CompleteImageSize < 0)
            problem = "an image size that does not match its size and format";
    }
    if (problem == nullptr && !byteCountMatches)
        problem = "a byte count that is neither 0 nor its image count times its image size";
    return problem;
}

// On a bad record it logs the reason, frees the pixels, brings the mip count into range and sets
// m_LoadRejected, which PostLoad checks. The texture object itself stays alive without pixels.
bool Texture2D::ValidateLoadedData(bool byteCountMatches)
{
    const char* problem = StoredRecordProblem(byteCountMatches);
    if (problem == nullptr)
        return true;
    ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Texture2D '%s' was stored with %s; it has no pixels and is not uploaded.",
                           GetObjectName(), problem);
    ReleaseImageData();
    // No upload may be sized over a mip count the size cannot have.
    const int32_t mipLimit = std::max({1, CalcMipCount(m_Width, m_Height, 1), CalcMipCount(m_GPUWidth, m_GPUHeight, 1)});
    SetMipCount(std::clamp(GetMipmapCount(), 1, mipLimit));
    m_LoadRejected = true;
    return false;
}

template<class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.SetVersion(2);
    MakeImageDataUnique();

    // Taken after MakeImageDataUnique, which may have replaced the record. A texture without one
    // writes zeros and a mip count of 1, the empty form StoredRecordProblem accepts.
    const TextureImageData* cpu = m_ImageData;
    int32_t width = cpu != nullptr ? cpu->width : 0;
    int32_t height = cpu != nullptr ? cpu->height : 0;
    int32_t completeImageSize = cpu != nullptr ? static_cast<int32_t>(cpu->imageSize) : 0;
    int32_t format = cpu != nullptr ? cpu->format : 0;
    int32_t mipCount = cpu != nullptr ? cpu->mipCount : 1;
    int32_t imageCount = cpu != nullptr ? cpu->imageCount : 0;
    if constexpr (TransferFunction::kIsReading)
    {
        // Reading starts from an empty record, so no value of the texture's previous contents
        // leaks into the new one.
        width = height = completeImageSize = format = imageCount = 0;
        mipCount = 1;
    }

    TransferField(transfer, "m_Width", width, 0x10);
    TransferField(transfer, "m_Height", height, 0x10);
    TransferField(transfer, "m_CompleteImageSize", completeImageSize, 0x10);
    TransferField(transfer, "m_TextureFormat", format, 0x1);
    bool mipCountStored = true;
    if constexpr (TransferFunction::kReadsByName)
        if (transfer.IsStoredVersionAtMost(1))
        {
            // Up to version 1 a yes or no stood in for the count, so the full chain is worked out
            // from the size and format read just above. The m_MipCount field is then not read.
            bool mipMap = false;
            TransferField(transfer, "m_MipMap", mipMap);
            mipCount = mipMap ? CalcMipCount(GetGPUTextureSize(width, true, format), GetGPUTextureSize(height, true, format), 1) : 1;
            mipCountStored = false;
        }
    if (mipCountStored)
        TransferField(transfer, "m_MipCount", mipCount, 0x10);
    TransferField(transfer, "m_IsReadable", m_IsReadable);
    transfer.Align();
    TransferField(transfer, "m_ImageCount", imageCount, 0x10);
    TransferField(transfer, "m_TextureDimension", m_Dimension, 0x1);
    TransferField(transfer, "m_TextureSettings", m_TextureSettings);
    TransferField(transfer, "m_LightmapFormat", m_UsageMode);
    TransferField(transfer, "m_ColorSpace", m_ColorSpace);

    if constexpr (TransferFunction::kRemapsReferences)
        return;
    else if constexpr (TransferFunction::kIsReading)
    {
        const bool keep = IsReadable() || (transfer.GetFlags() & kTransferKeepImageData) != 0;
        int32_t byteCount = 0;
        transfer.TransferTypelessSize("image data", byteCount, 0x1);
        // The members are set before anything is allocated, because StoredRecordProblem judges
        // them and not the locals.
        m_Width = width;
        m_Height = height;
        m_Format = format;
        m_CompleteImageSize = completeImageSize;
        m_ImageCount = imageCount;
        m_GPUWidth = GetGPUTextureSize(width, mipCount > 1, format);
        m_GPUHeight = GetGPUTextureSize(height, mipCount > 1, format);
        SetMipCount(mipCount);
        ReleaseImageData();
        Unload();
        // Cleared for each read, so an earlier rejection does not block the upload of a good
        // record.
        m_LoadRejected = false;
        // A byte count that is neither 0 nor the record's size is skipped, never allocated for;
        // the check below then reports the texture.
        const uint64_t expected = static_cast<uint64_t>(static_cast<uint32_t>(completeImageSize)) * static_cast<uint64_t>(std::max(imageCount, 0));
        // With an image size of 64 and 6 images, a byte count of 0 or 384 fits and any other does
        // not. A negative byte count turns into a huge unsigned value and fails too.
        const bool fits = completeImageSize >= 0 && imageCount >= 0 && expected <= 0xFFFFFFFFull &&
                          (byteCount == 0 || static_cast<uint64_t>(byteCount) == expected);
        // The stored sizes are checked before anything is allocated for them: a readable texture with no bytes
        // would otherwise get its claimed image size times image count.
        const bool allocate = fits && (byteCount > 0 || keep) && StoredRecordProblem(fits) == nullptr;
        // A record is created even when nothing may be allocated; it then has no pixels.
        // ValidateLoadedData removes it again if the stored values are at fault.
        m_ImageData = TextureImageData::Create(ImageDataLabel(), width, height, format, fits ? static_cast<uint32_t>(completeImageSize) : 0,
                                               std::max(imageCount, 0), mipCount, false, allocate);
        if (m_GPUWidth > 0 && m_GPUHeight > 0)
            SetTexelSize(1.0f / static_cast<float>(m_GPUWidth), 1.0f / static_cast<float>(m_GPUHeight));
        m_PowerOfTwo = IsPowerOfTwo(width) && IsPowerOfTwo(height);
        // A null target means the bytes are not kept. The transfer call below is still made with
        // the full count, because m_StreamData follows them in the stream.
        uint8_t* target = allocate && byteCount > 0 ? m_ImageData->pixels.data() : nullptr;
        transfer.TransferTypelessBytes(target, byteCount);
        bool swap = false;
        if constexpr (TransferFunction::kReadsByName)
            swap = (transfer.GetFlags() & kTransferSwapEndianess) != 0;
        else
            swap = TransferFunction::kSwapsBytes;
        // Swapping depends on the format, as it has to follow the width of the values inside a
        // texel. It is left out when no bytes were kept.
        if (swap && target != nullptr)
            ByteSwapTexelData(format, target, static_cast<size_t>(byteCount));
        TransferField(transfer, "m_StreamData", GetStreamingInfoForWrite());
        ValidateLoadedData(fits);
    }
    else
    {
        const bool drop = CanDropImageData(transfer);
        (void)drop;  // the texture writes what its CPU copy holds either way
        int32_t byteCount = cpu != nullptr ? static_cast<int32_t>(cpu->imageSize * static_cast<uint64_t>(cpu->imageCount)) : 0;
        // A record can exist without pixels. The byte count is then written as 0 next to its real
        // size, a combination the reading side accepts.
        if (cpu != nullptr && cpu->pixels.empty())
            byteCount = 0;
        transfer.TransferTypelessSize("image data", byteCount, 0x1);
        transfer.TransferTypelessBytes(cpu != nullptr && byteCount != 0 ? const_cast<uint8_t*>(cpu->pixels.data()) : nullptr, byteCount);
        TransferField(transfer, "m_StreamData", GetStreamingInfoForWrite());
    }
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(Texture2D)
