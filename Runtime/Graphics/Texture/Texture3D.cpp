/*
 * Creates, rebuilds, uploads and serializes volume textures, whose depth shrinks with each mip
 * level just as width and height do. Byte counts therefore come from ComputeVolumeTextureSize,
 * which creation, the async request and the check of stored records all share and which must agree
 * with the layout of the texel block. Creation validates its input, fills a local block and passes
 * it to StoreCreated. Transfer also accepts an older record layout that held a mip flag in place
 * of a level count.
 */
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxTextureTypes.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/GfxFormat.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture/TexelBlockTextureTransfer.h"
#include "Runtime/Graphics/Texture/TextureUploadState.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(Texture3D, 117, &ProduceNativeObject<Texture3D>, nullptr, nullptr, nullptr)

namespace
{
// Creation and the check of stored records share this limit; lowering it would also refuse volumes
// that are already saved.
const int32_t kMaxVolumeSide = 2048;
// A power of two has a single bit set, so clearing the lowest one leaves zero: 64 & 63 is 0, but
// 48 & 47 is 32.
bool IsPowerOfTwoSide(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }
}  // namespace

// Sums whole pixels, so it suits uncompressed formats only. A 4x4x4 volume at 4 bytes per pixel
// with 3 levels takes 256 + 32 + 4 = 292 bytes. The terms are 64-bit because 2048 cubed is already
// 2^33 pixels.
int64_t ComputeVolumeTextureSize(int32_t width, int32_t height, int32_t depth, TextureFormat format, int32_t mipCount)
{
    const int64_t bpp = GetBytesPerPixel(format);
    int64_t size = 0;
    for (int32_t i = 0; i < mipCount; ++i)
        size += bpp * std::max<int64_t>(1, width >> i) * std::max<int64_t>(1, height >> i) * std::max<int64_t>(1, depth >> i);
    return size;
}

bool Texture3D::InitTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipMaps)
{
    const int32_t npot = GraphicsCapsInstance().npotSupport;
    // One side that is not a power of two is enough to need device support: level 2 with mip maps,
    // any level above 0 without.
    if ((!IsPowerOfTwoSide(width) || !IsPowerOfTwoSide(height) || !IsPowerOfTwoSide(depth)) && !(mipMaps ? npot == 2 : npot > 0))
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "NPOT Texture3D is not supported (%dx%dx%d)", width, height, depth);
        return false;
    }
    if (!IsValidStoredTextureFormat(format))
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Invalid texture format (%d) for Texture3D", int(format));
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Texture3D does not support compressed formats (format %d)", int(format));
        return false;
    }
    // The unsigned casts let one comparison refuse negative sides too, as -1 becomes 4294967295.
    if (uint32_t(width) > uint32_t(kMaxVolumeSide) || uint32_t(height) > uint32_t(kMaxVolumeSide) || uint32_t(depth) > uint32_t(kMaxVolumeSide))
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Texture3D has out of range width / height / depth (%dx%dx%d, max allowed %d)",
                               width, height, depth, kMaxVolumeSide);
        return false;
    }
    const int32_t mipCount = mipMaps ? CalcMipCount(width, height, depth) : 1;
    // Sides within the limit can still be too large together: 2048 on each side at one byte per
    // pixel is 8 GiB, which the next check refuses.
    const int64_t size = ComputeVolumeTextureSize(width, height, depth, format, mipCount);
    // Nothing is stored unless the whole creation succeeds.
    if (size >= (int64_t(1) << 31))
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Texture3D (%dx%dx%d) is too large, currently up to 2GB is allowed", width, height,
                               depth);
        return false;
    }
    TexelBlock block;
    if (!block.Allocate(size, GetBytesPerPixel(format), 0xCD))
        return false;
    StoreCreated(width, height, depth, format, mipCount, block);
    return true;
}

void Texture3D::RebuildMipMaps()
{
    if (GetMipmapCount() == 1 || m_Texels.data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        VELMO_LOG_ERROR_OBJECT("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // The volume is one chain, filtered across depth as well, so it takes a single call with
    // m_Depth rather than one per slice.
    BuildMipChain(m_Texels.data, m_Width, m_Height, m_Depth, m_Format, GetMipmapCount());
}

void Texture3D::UploadTexture()
{
    if (!HasGfxDevice() || !GraphicsCapsInstance().has3DTextures)
        return;
    const GfxTextureUpload upload = DescribeUpload(m_Depth, GfxFormatOfTextureFormat(m_Format, 0));
    GetGfxDevice().UploadTexture3D(static_cast<int32_t>(m_TextureID), upload);
    FinishUpload();
}

void Texture3D::FillAsyncUploadRequest(AsyncUploadRequest& request, int32_t)
{
    FillTexelRequest(request, GetLayerCount());
    // Computed from the request's own size and mip count, so FillTexelRequest has to run first.
    request.imageSize = ComputeVolumeTextureSize(request.width, request.height, request.depth, m_Format,
                                                 AsyncUploadPackedWord::MipCount(request.packedWord));
}

const char* Texture3D::StoredShapeProblem(int64_t byteCount) const
{
    // A record with no size and no bytes is an empty volume, and is accepted before the range
    // checks would refuse it.
    if (m_Width == 0 && m_Height == 0 && m_Depth == 0 && byteCount == 0)
        return nullptr;
    if (!IsValidStoredTextureFormat(m_Format) || IsCompressedTextureFormat(m_Format))
        return "a format a volume cannot have";
    if (m_Width < 1 || m_Height < 1 || m_Depth < 1 || m_Width > kMaxVolumeSide || m_Height > kMaxVolumeSide || m_Depth > kMaxVolumeSide)
        return "a size outside 1..2048";
    if (GetMipmapCount() < 1 || GetMipmapCount() > CalcMipCount(m_Width, m_Height, m_Depth))
        return "more mip levels than its size has";
    const int64_t expected = ComputeVolumeTextureSize(m_Width, m_Height, m_Depth, m_Format, GetMipmapCount());
    // Zero passes, so a record that carries no texel bytes of its own is judged by its shape
    // alone.
    if (byteCount != 0 && byteCount != expected)
        return "a byte count that does not match its size and format";
    return nullptr;
}

template<class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.SetVersion(2);
    TransferField(transfer, "m_Width", m_Width, 0x10);
    TransferField(transfer, "m_Height", m_Height, 0x10);
    TransferField(transfer, "m_Depth", m_Depth, 0x10);
    int32_t format = m_Format;
    TransferField(transfer, "m_Format", format);
    m_Format = format;
    int32_t mipCount = GetMipmapCount();
    // Exactly one of the two mip fields is transferred; the flag stops a version 1 record from
    // being asked for m_MipCount as well.
    bool mipCountStored = true;
    // Version 1 stored whether the volume had mip maps.
    if constexpr (TransferFunction::kReadsByName)
        if (transfer.IsStoredVersionAtMost(1))
        {
            bool mipMap = false;
            TransferField(transfer, "m_MipMap", mipMap);
            // The old flag meant a full chain or a single level. The count is worked out from the
            // sides, so these must have been transferred already.
            mipCount = mipMap ? CalcMipCount(m_Width, m_Height, m_Depth) : 1;
            mipCountStored = false;
        }
    if (mipCountStored)
        TransferField(transfer, "m_MipCount", mipCount, 0x10);
    transfer.Align();
    // Written as 0 when there are no CPU texels. The value read back is not kept, as the expected
    // size is worked out from the shape.
    uint32_t dataSize = uint32_t(m_Texels.data != nullptr ? m_Texels.size : 0);
    TransferField(transfer, "m_DataSize", dataSize, 0x10);
    TransferField(transfer, "m_TextureSettings", m_TextureSettings);
    TransferField(transfer, "m_IsReadable", m_IsReadable);
    transfer.Align();
    // mipCount is still a local here; it is handed on together with the largest count the size
    // allows.
    TransferTexelsAndStreamData(transfer, mipCount, CalcMipCount(m_Width, m_Height, m_Depth));
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(Texture3D)
