/*
 * Keeps a cube texture as six equal square images in the CPU copy inherited from the 2D texture,
 * and adds the checks and device calls that a cube needs. InitTexture fixes the image count at
 * six, RebuildMipMaps fills the lower levels face by face, and UploadTexture hands the whole block
 * to the device as one cube. Streamed cubes go through FillAsyncUploadRequest instead. Both upload
 * paths force clamped wraps, and a cube read from storage with another shape loses its pixels
 * before it can be uploaded.
 */
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxTextureTypes.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture/TextureFormatMapping.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Graphics/Texture/TextureUploadState.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"

VELMO_DEFINE_NATIVE_CLASS(Cubemap, 89, &ProduceNativeObject<Cubemap>, nullptr, nullptr, nullptr)

namespace
{
// Clearing the lowest set bit leaves zero for a power of two: 64 & 63 is 0, while 96 & 95 is 64.
// Zero would pass that test too, so it is excluded first.
bool IsPowerOfTwoSize(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }
}  // namespace

Cubemap::Cubemap(MemoryLabel label, ObjectCreationMode mode) : Texture2D(label, mode)
{
    m_SourceTextures.resize_initialized(6, PPtr<Texture2D>());
}

Cubemap::~Cubemap() = default;

bool Cubemap::InitTexture(int32_t width, int32_t height, TextureFormat format, uint32_t flags, int32_t imageCount, int32_t mipCount,
                          intptr_t nativeTexture)
{
    (void)imageCount;  // a cubemap always has its six faces
    const int32_t npot = GraphicsCapsInstance().npotSupport;
    // A size that is not a power of two needs support level 2 when there are mips, and any
    // positive level when there is a single one. A 96 x 96 cube with one level therefore passes at
    // level 1, but with five levels it is refused.
    if ((!IsPowerOfTwoSize(width) || !IsPowerOfTwoSize(height)) && !(mipCount > 1 ? npot == 2 : npot > 0))
    {
        VELMO_LOG_ERROR_OBJECT("NPOT Cubemaps are not supported", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        VELMO_LOG_ERROR_OBJECT("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    // Width stands in for both sides, which are equal by now, and 6 replaces whatever image count
    // the caller gave.
    return Texture2D::InitTexture(width, width, format, flags, 6, mipCount, nativeTexture);
}

void Cubemap::UploadTexture(bool)
{
    // Six faces of one square size are what a cube texture is: anything else uploads nothing rather than
    // letting the device read six faces past a shorter copy.
    if (m_GPUWidth != m_GPUHeight || m_ImageData == nullptr || m_ImageData->imageCount != 6 ||
        m_ImageData->pixels.size() < m_ImageData->imageSize * 6)
    {
        VELMO_LOG_ERROR("GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6");
        return;
    }
    if (!HasGfxDevice())
        return;
    // This can give the texture a different copy of its pixels, so the reference and the data
    // pointer below are taken after it.
    MakeImageDataUnique();
    TextureImageData& cpu = *m_ImageData;
    // The extra reference keeps the pixels alive for the device and is handed back through
    // ReleaseSharedTextureData. It is separate from the texture's own hold, which ReleaseImageData
    // may drop at the end of this method.
    cpu.AddRef();
    GfxTextureUpload upload;
    upload.data = cpu.pixels.data();
    upload.dataSize = size_t(cpu.imageSize) * 6;
    upload.width = upload.height = m_GPUWidth;
    upload.depth = 6;
    upload.dimension = 4;
    upload.format = TextureFormatToGfxFormat(cpu.format, GetActiveTextureColorSpace());
    upload.mipCount = GetMipmapCount();
    upload.flags = 1;
    GfxDevice& device = GetGfxDevice();
    device.UploadTextureCube(static_cast<int32_t>(m_TextureID), upload);
    device.ReleaseSharedTextureData(&cpu);
    TextureObjectMap::Insert(m_TextureID, this);
    // Wraps are overwritten before ApplySettings, so other wrap modes set or loaded earlier do not
    // reach the device.
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    ApplySettings();
    m_Uploaded = true;
    device.SetTextureName(static_cast<int32_t>(m_TextureID), GetObjectName());
    // An unreadable cube gives up its CPU copy once uploaded. Another upload or mip rebuild then
    // needs new pixels first.
    if (!m_IsReadable)
        ReleaseImageData();
}

void Cubemap::RebuildMipMaps()
{
    if (!HasMipMap())
        return;
    // The CPU copy decides the format when there is one; otherwise the stored format does, with -1
    // read as ARGB32. A compressed cube without pixels thus gets the compression message, not the
    // one about faces.
    const TextureFormat format = m_ImageData != nullptr ? m_ImageData->format : (m_Format == -1 ? kTexFormatARGB32 : m_Format);
    if (IsCompressedTextureFormat(format))
    {
        VELMO_LOG_ERROR_OBJECT("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_ImageData == nullptr || m_ImageData->imageCount != 6 || m_ImageData->pixels.size() < m_ImageData->imageSize * 6)
    {
        VELMO_LOG_ERROR_OBJECT("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    MakeImageDataUnique();
    // Faces are filtered one at a time, so texels from a neighbouring face do not blend in across
    // an edge.
    for (int32_t face = 0; face < 6; ++face)
        BuildMipChain(m_ImageData->ImagePixels(face), m_ImageData->width, m_ImageData->width, 1, m_ImageData->format, m_ImageData->mipCount);
}

void Cubemap::FillAsyncUploadRequest(AsyncUploadRequest& request, int32_t)
{
    request.format = m_Format;
    request.path = FileSystemRootInstance().ToAbsolutePath(GetStreamingInfo().path.c_str());
    request.fileOffset = GetStreamingInfo().offset;
    // The image size covers the whole read and the face size one image with its mips: six faces of
    // 1024 bytes give 6144 and 1024.
    request.imageSize = int64_t(m_CompleteImageSize) * int64_t(m_ImageCount);
    request.faceSize = m_CompleteImageSize;
    request.imageCount = 1;
    request.width = m_Width;
    request.height = m_Height;
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    const uint32_t word = request.packedWord;
    // The packed word is rebuilt with its first five fields unchanged and the three wraps set to
    // 1, matching the settings written just above.
    request.packedWord = AsyncUploadPackedWord::Pack(AsyncUploadPackedWord::MipCount(word), AsyncUploadPackedWord::Aniso(word),
                                                     AsyncUploadPackedWord::Dimension(word), AsyncUploadPackedWord::UsageMode(word),
                                                     AsyncUploadPackedWord::Filter(word), 1, 1, 1);
    // Flags other than the colour space bits are cleared, so the mip bit depends on this texture
    // alone.
    request.flags = uint8_t(request.flags & kAsyncUploadColorSpaceMask);
    if (HasMipMap())
        request.flags |= kAsyncUploadHasMipMaps;
    m_Uploaded = true;
}

template<class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Texture2D::Transfer(transfer);
    TransferField(transfer, "m_SourceTextures", m_SourceTextures);
    // A pass that just remaps references brings in no new sizes, so the check is limited to real
    // reads. A cube stored as 0 x 0 with no images counts as empty and passes without a log.
    if constexpr (TransferFunction::kIsReading && !TransferFunction::kRemapsReferences)
    {
        // A stored cube is six square faces; anything else keeps no texels and uploads nothing.
        if (m_ImageData != nullptr && !m_LoadRejected && (m_ImageCount != 6 || m_Width != m_Height) &&
            !(m_Width == 0 && m_Height == 0 && m_ImageCount == 0))
        {
            ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Cubemap '%s' was stored with %d images of %dx%d; it has no pixels and is not uploaded.",
                                   GetObjectName(), m_ImageCount, m_Width, m_Height);
            ReleaseImageData();
            m_LoadRejected = true;
        }
    }
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(Cubemap)
