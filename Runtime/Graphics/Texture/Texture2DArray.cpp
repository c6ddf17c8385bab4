/*
 * Creates, rebuilds, uploads and serializes a block of texels in which whole mip chains, one for
 * each slice, follow each other at a fixed stride. Creation checks the request and the total size,
 * allocates into a local block and hands it to StoreCreated, then records the stride. Loading gets
 * the same stride by another path: Transfer divides the stored byte count by the slice count, and
 * StoredShapeProblem judges whether the stored values agree. The mip rebuild, the upload guard and
 * the async request all read that stride, so it must be set before they run.
 */
#include "Runtime/Graphics/Texture/Texture2DArray.h"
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

VELMO_DEFINE_NATIVE_CLASS(Texture2DArray, 187, &ProduceNativeObject<Texture2DArray>, nullptr, nullptr, nullptr)

namespace
{
// The formats an array may hold: 1..27, 30..36, 41..63.
bool IsValidArrayFormat(TextureFormat f) { return (f >= 1 && f <= 27) || (f >= 30 && f <= 36) || (f >= 41 && f <= 63); }
// These bound what a stored record may claim whatever device is running; InitTexture checks new
// textures against the device's own limits instead.
const int32_t kMaxStoredSide = 16384, kMaxStoredSlices = 2048;
}  // namespace

bool Texture2DArray::InitTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipMaps)
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    if (!caps.has2DArrayAnd3DTextures)
    {
        VELMO_LOG_ERROR_OBJECT("Texture2DArray is not supported on this platform/GPU", GetInstanceID());
        return false;
    }
    if (!IsValidArrayFormat(format))
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Invalid texture format (%i) for Texture2DArray", int(format));
        return false;
    }
    if (width < 1 || width > caps.maxTextureSize)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Texture2DArray has out of range width (got %i max supported %i)", width,
                               caps.maxTextureSize);
        return false;
    }
    if (height < 1 || height > caps.maxTextureSize)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Texture2DArray has out of range height (got %i max supported %i)", height,
                               caps.maxTextureSize);
        return false;
    }
    if (depth < 1 || depth > caps.maxTextureArrayLayers)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Texture2DArray has out of range depth (got %i max supported %i)", depth,
                               caps.maxTextureArrayLayers);
        return false;
    }
    // Depth is passed as 1 because the number of slices stays the same at every mip level.
    const int32_t mipCount = mipMaps ? CalcMipCount(width, height, 1) : 1;
    const int64_t sliceSize = int64_t(ComputeMipChainSize(width, height, format, mipCount));
    // The product is taken in 64 bits so that it cannot wrap before the limit below. At 4096x4096
    // RGBA32 without mips a slice is 64 MiB: 31 slices pass, while 32 make exactly 2^31 bytes and
    // are refused.
    const int64_t dataSize = sliceSize * depth;
    // Nothing is stored unless the whole creation succeeds.
    if (dataSize >= (int64_t(1) << 31))
    {
        VELMO_LOG_ERROR_OBJECT("Texture2DArray is too large; only support up to 2GB sizes", GetInstanceID());
        return false;
    }
    TexelBlock block;
    if (!block.Allocate(dataSize, 0, 0xFF))
        return false;
    StoreCreated(width, height, depth, format, mipCount, block);
    m_SliceSize = sliceSize;
    // Kept apart from the block so that Transfer can still write the size when the CPU texels are
    // gone.
    m_StoredDataSize = dataSize;
    return true;
}

void Texture2DArray::RebuildMipMaps()
{
    if (GetMipmapCount() == 1 || m_Texels.data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        VELMO_LOG_ERROR_OBJECT("Rebuilding mipmaps of compressed 2DArray textures is not supported", GetInstanceID());
        return;
    }
    // Each slice is rebuilt as its own image of depth 1, so texels of neighbouring slices never
    // blend into each other's lower levels.
    for (int32_t s = 0; s < m_Depth; ++s)
        BuildMipChain(m_Texels.data + s * m_SliceSize, m_Width, m_Height, 1, m_Format, GetMipmapCount());
}

void Texture2DArray::UploadTexture()
{
    if (!HasGfxDevice() || !GraphicsCapsInstance().has2DArrayAnd3DTextures || m_Texels.data == nullptr || m_SliceSize == 0)
        return;
    const GfxTextureUpload upload = DescribeUpload(m_Depth, TextureFormatToGfxFormat(m_Format, GetActiveTextureColorSpace()));
    GetGfxDevice().UploadTexture2DArray(static_cast<int32_t>(m_TextureID), upload);
    // Reached only after the device call; the early return above leaves the upload state as it
    // was.
    FinishUpload();
}

void Texture2DArray::FillAsyncUploadRequest(AsyncUploadRequest& request, int32_t)
{
    FillTexelRequest(request, GetLayerCount());
    // The stride is the stored one, while the byte count below is worked out from the size, depth
    // and mip count that FillTexelRequest has just put in the request, so that call must come
    // first.
    request.sliceSize = m_SliceSize;
    request.imageSize = int64_t(ComputeMipChainSize(request.width, request.height, m_Format, AsyncUploadPackedWord::MipCount(request.packedWord))) *
                        request.depth;
}

const char* Texture2DArray::StoredShapeProblem(int64_t byteCount) const
{
    // An entirely empty record is valid and must pass before the range checks, which would refuse
    // its zero sizes.
    if (m_Width == 0 && m_Height == 0 && m_Depth == 0 && byteCount == 0)
        return nullptr;
    if (!IsValidArrayFormat(m_Format))
        return "a format an array cannot have";
    if (m_Width < 1 || m_Height < 1 || m_Width > kMaxStoredSide || m_Height > kMaxStoredSide)
        return "a size outside 1..16384";
    if (m_Depth < 1 || m_Depth > kMaxStoredSlices)
        return "a slice count outside 1..2048";
    if (GetMipmapCount() < 1 || GetMipmapCount() > CalcMipCount(m_Width, m_Height, 1))
        return "more mip levels than its size has";
    // The format, size and level count are checked before this point because the sum depends on
    // them. Four 64x64 RGBA32 slices with one level need 4 * 16384 = 65536 bytes; the record must
    // state that, and byteCount may be 65536 or 0.
    const int64_t expected = int64_t(ComputeMipChainSize(m_Width, m_Height, m_Format, GetMipmapCount())) * m_Depth;
    if (m_StoredDataSize != expected)
        return "a data size that does not match its size, format and slices";
    if (byteCount != 0 && byteCount != expected)
        return "a byte count that is neither 0 nor its data size";
    return nullptr;
}

template<class TransferFunction>
void Texture2DArray::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    TransferField(transfer, "m_Width", m_Width, 0x10);
    TransferField(transfer, "m_Height", m_Height, 0x10);
    TransferField(transfer, "m_Depth", m_Depth, 0x10);
    int32_t format = m_Format;
    TransferField(transfer, "m_Format", format);
    m_Format = format;
    int32_t mipCount = GetMipmapCount();
    TransferField(transfer, "m_MipCount", mipCount, 0x10);
    uint32_t dataSize = uint32_t(m_Texels.data != nullptr ? m_Texels.size : m_StoredDataSize);
    TransferField(transfer, "m_DataSize", dataSize, 0x10);
    TransferField(transfer, "m_TextureSettings", m_TextureSettings);
    TransferField(transfer, "m_ColorSpace", m_ColorSpace);
    TransferField(transfer, "m_IsReadable", m_IsReadable);
    transfer.Align();
    if constexpr (TransferFunction::kIsReading && !TransferFunction::kRemapsReferences)
    {
        m_StoredDataSize = int64_t(dataSize);
        // A depth of zero or less must not reach the division. With 65536 bytes and 4 slices the
        // stride is 16384; a remainder would be lost here, but StoredShapeProblem refuses such a
        // record because its total cannot match.
        m_SliceSize = dataSize != 0 && m_Depth > 0 ? int64_t(dataSize) / m_Depth : 0;
    }
    TransferTexelsAndStreamData(transfer, mipCount, CalcMipCount(m_Width, m_Height, 1));
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(Texture2DArray)
