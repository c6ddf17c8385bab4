/*
 * Holds several cubemaps in one continuous block of texels, ordered by cubemap, then face, then
 * mip level, and passes them to the device as one cube array. InitTexture checks a request against
 * the device and allocates the block; RebuildMipMaps and the two upload paths then find faces by
 * multiplying the face size. Arrays read from storage take another route: Transfer derives the
 * height and face size from the stored fields, and StoredShapeProblem judges the result against
 * fixed limits, not those of the device.
 */
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxTextureTypes.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/TexelBlockTextureTransfer.h"
#include "Runtime/Graphics/Texture/TextureUploadState.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(CubemapArray, 1204, &ProduceNativeObject<CubemapArray>, nullptr, nullptr, nullptr)

namespace
{
// Formats 0, 28, 29, 37 to 40 and those above 63 are refused. InitTexture and StoredShapeProblem
// share this test, so created and stored arrays accept the same set.
bool IsValidCubeArrayFormat(TextureFormat f) { return (f >= 1 && f <= 27) || (f >= 30 && f <= 36) || (f >= 41 && f <= 63); }
// Integer division gives 341 cubemaps, which take 2046 of the 2048 layers; the remaining two
// cannot hold a whole cube.
const int32_t kMaxStoredSide = 16384, kMaxStoredCubemaps = 2048 / 6;
}  // namespace

CubemapArray* CubemapArray::Create()
{
    void* block = VELMO_MALLOC_ALIGNED(kMemTexture, sizeof(CubemapArray), 16);
    CubemapArray* array = new (block) CubemapArray(kMemTexture, ObjectCreationMode::Register);
    Object::RegisterWithNewInstanceID(array);
    array->RestoreDefaults();
    return array;
}

bool CubemapArray::InitTexture(int32_t width, int32_t height, int32_t cubemapCount, TextureFormat format, bool mipMaps)
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    if (!caps.hasCubeArrayTextures)
    {
        VELMO_LOG_ERROR_OBJECT("TextureCubeArray is not supported on this platform/GPU", GetInstanceID());
        return false;
    }
    if (!IsValidCubeArrayFormat(format))
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Invalid texture format (%i) for TextureCubeArray", int(format));
        return false;
    }
    if (width < 1 || width > caps.maxTextureSize)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "TextureCubeArray has out of range width (got %i max supported %i)", width,
                               caps.maxTextureSize);
        return false;
    }
    if (height < 1 || height > caps.maxTextureSize)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "TextureCubeArray has out of range height (got %i max supported %i)", height,
                               caps.maxTextureSize);
        return false;
    }
    // The device counts layers and a cubemap uses six, so a limit of 2048 layers allows 341
    // cubemaps.
    const int32_t maxCubemaps = caps.maxTextureArrayLayers / 6;
    if (cubemapCount < 1 || cubemapCount > maxCubemaps)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "TextureCubeArray has out of range cubemap count (got %i max supported %i)",
                               cubemapCount, maxCubemaps);
        return false;
    }
    const int32_t mipCount = mipMaps ? CalcMipCount(width, width, 1) : 1;
    const int64_t faceSize = int64_t(ComputeMipChainSize(width, width, format, mipCount));
    // The product is formed in 64 bits so that the limit below sees the true size. A 2048 x 2048
    // RGBA32 face without mips takes 16777216 bytes: 21 cubemaps need 2113929216 and pass, while
    // 22 need 2214592512 and are refused.
    const int64_t dataSize = faceSize * cubemapCount * 6;
    // Nothing is stored unless the whole creation succeeds.
    if (dataSize >= (int64_t(1) << 31))
    {
        VELMO_LOG_ERROR_OBJECT("TextureCubeArray is too large; only support up to 2GB sizes", GetInstanceID());
        return false;
    }
    TexelBlock block;
    if (!block.Allocate(dataSize, 0, 0xFF))
        return false;
    // Members are written from here on, after the last step that can fail, so a refused call
    // leaves an existing array as it was.
    StoreCreated(width, width, cubemapCount, format, mipCount, block);
    m_FaceSize = faceSize;
    m_StoredDataSize = dataSize;
    return true;
}

void CubemapArray::RebuildMipMaps()
{
    if (GetMipmapCount() == 1 || m_Texels.data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        VELMO_LOG_ERROR_OBJECT("Rebuilding mipmaps of compressed CubemapArray textures is not supported", GetInstanceID());
        return;
    }
    // Face i of cubemap c is f = 6 * c + i, so the second face of the third cubemap is f = 13. The
    // step is the size of a face with its whole mip chain, which is why m_FaceSize must match the
    // current mip count.
    for (int32_t f = 0; f < 6 * m_Depth; ++f)
        BuildMipChain(m_Texels.data + f * m_FaceSize, m_Width, m_Width, 1, m_Format, GetMipmapCount());
}

void CubemapArray::UploadTexture()
{
    if (!HasGfxDevice() || !GraphicsCapsInstance().hasCubeArrayTextures || m_Texels.data == nullptr || m_FaceSize == 0)
        return;
    // The upload description takes the number of cubemaps, whereas the asynchronous request below
    // is filled with the number of faces.
    const GfxTextureUpload upload = DescribeUpload(m_Depth, TextureFormatToGfxFormat(m_Format, GetActiveTextureColorSpace()));
    GetGfxDevice().UploadTextureCubeArray(static_cast<int32_t>(m_TextureID), upload);
    FinishUpload();
}

void CubemapArray::FillAsyncUploadRequest(AsyncUploadRequest& request, int32_t)
{
    FillTexelRequest(request, 6 * m_Depth);
    request.sliceSize = m_FaceSize;
    request.cubemapCount = m_Depth;
    // Width, mip count and depth are read back from the request after FillTexelRequest has set
    // them, so the size describes what is requested and not necessarily the full stored chain.
    request.imageSize = int64_t(ComputeMipChainSize(request.width, request.width, m_Format, AsyncUploadPackedWord::MipCount(request.packedWord))) *
                        request.depth;
}

// Returns null for an acceptable shape, otherwise the words for the error. The order matters:
// format, side, count and mips are checked before they enter the size calculation, which keeps the
// 64-bit product within range.
const char* CubemapArray::StoredShapeProblem(int64_t byteCount) const
{
    // An array that was stored without ever being created has no size and no bytes, and is
    // accepted as empty.
    if (m_Width == 0 && m_Depth == 0 && byteCount == 0)
        return nullptr;
    if (!IsValidCubeArrayFormat(m_Format))
        return "a format a cube array cannot have";
    if (m_Width < 1 || m_Width > kMaxStoredSide)
        return "a face size outside 1..16384";
    if (m_Depth < 1 || m_Depth > kMaxStoredCubemaps)
        return "a cubemap count outside 1..341";
    if (GetMipmapCount() < 1 || GetMipmapCount() > CalcMipCount(m_Width, m_Width, 1))
        return "more mip levels than its size has";
    const int64_t expected = int64_t(ComputeMipChainSize(m_Width, m_Width, m_Format, GetMipmapCount())) * m_Depth * 6;
    if (m_StoredDataSize != expected)
        return "a data size that does not match its size, format and cubemaps";
    // Zero bytes is accepted because the texels need not be stored inline; a partial block is not.
    if (byteCount != 0 && byteCount != expected)
        return "a byte count that is neither 0 nor its data size";
    return nullptr;
}

template<class TransferFunction>
void CubemapArray::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    TransferField(transfer, "m_Width", m_Width, 0x10);
    TransferField(transfer, "m_CubemapCount", m_Depth, 0x10);
    int32_t format = m_Format;
    TransferField(transfer, "m_Format", format);
    m_Format = format;
    int32_t mipCount = GetMipmapCount();
    TransferField(transfer, "m_MipCount", mipCount, 0x10);
    // The block's own size is used while the texels are in memory, and the remembered size once
    // they are gone. 32 bits are enough for a created array, since InitTexture refuses 2 GB and
    // more.
    uint32_t dataSize = uint32_t(m_Texels.data != nullptr ? m_Texels.size : m_StoredDataSize);
    TransferField(transfer, "m_DataSize", dataSize, 0x10);
    TransferField(transfer, "m_TextureSettings", m_TextureSettings);
    TransferField(transfer, "m_ColorSpace", m_ColorSpace);
    TransferField(transfer, "m_IsReadable", m_IsReadable);
    transfer.Align();
    if constexpr (TransferFunction::kIsReading && !TransferFunction::kRemapsReferences)
    {
        // The height is not stored, as faces are square, and is restored from the width.
        m_Height = m_Width;
        m_StoredDataSize = int64_t(dataSize);
        // The face size is recovered by division: 3145728 bytes in 2 cubemaps give 262144 per
        // face, a 256 x 256 RGBA32 image. The tests keep a bad count from dividing by zero.
        m_FaceSize = dataSize != 0 && m_Depth > 0 ? int64_t(dataSize) / (6 * int64_t(m_Depth)) : 0;
    }
    TransferTexelsAndStreamData(transfer, mipCount, CalcMipCount(m_Width, m_Width, 1));
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(CubemapArray)
