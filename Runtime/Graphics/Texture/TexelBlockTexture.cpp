#include "Runtime/Graphics/Texture/TexelBlockTexture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Graphics/Texture/TextureUploadState.h"

TexelBlockTexture::~TexelBlockTexture()
{
    m_Texels.Free();
    ReleaseGfxTexture();
}

void TexelBlockTexture::ReleaseBeforeDestroy()
{
    ReleaseGfxTexture();
    Texture::ReleaseBeforeDestroy();
}

void TexelBlockTexture::PostLoad(int mode)
{
    if ((mode == 0 || mode == 4) && m_Texels.data == nullptr)
        return;
    if (m_LoadRejected)
        return;
    if (!UploadStreamedData())
        UploadTexture();
}

void TexelBlockTexture::RestoreDefaults()
{
    Texture::RestoreDefaults();
    m_UsageMode = 0;
    m_ColorSpace = 0;
    m_TextureSettings.Reset();
}

void TexelBlockTexture::UploadToGfxDevice()
{
    if (!ReloadFromDiskIfNoData(m_Texels.data, m_IsReadable))
        UploadTexture();
}

bool TexelBlockTexture::ExtractImage(ImageReference& destination, int blitMode, bool, int) const
{
    if (m_Texels.data == nullptr || IsCompressedTextureFormat(m_Format))
        return false;
    const ImageReference source(m_Width, m_Height, TextureFormatRowBytes(m_Width, m_Format), m_Format, m_Texels.data);
    BlitImageFrom(destination, source, blitMode);
    return true;
}

void TexelBlockTexture::Apply(bool updateMipMaps)
{
    if (updateMipMaps)
        RebuildMipMaps();
    UploadTexture();
}

void TexelBlockTexture::ReleaseGfxTexture()
{
    if (!m_Uploaded)
        return;
    if (HasGfxDevice())
        GetGfxDevice().DeleteTexture(static_cast<int32_t>(m_TextureID));
    m_Uploaded = false;
}

void TexelBlockTexture::FinishUpload()
{
    TextureObjectMap::Insert(m_TextureID, this);
    Texture::ApplySettings();
    if (HasGfxDevice())
        GetGfxDevice().SetTextureName(static_cast<int32_t>(m_TextureID), GetObjectName());
    m_Uploaded = true;
    if (!m_IsReadable)
        m_Texels.Free();
}

void TexelBlockTexture::StoreCreated(int32_t width, int32_t height, int32_t depth, TextureFormat format, int32_t mipCount, TexelBlock& block)
{
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    SetMipCount(mipCount);
    ReleaseGfxTexture();
    m_Texels.Take(block);
    m_LoadRejected = false;
    SetTexelSize(1.0f / float(width), 1.0f / float(height));
}

GfxTextureUpload TexelBlockTexture::DescribeUpload(int32_t depth, uint32_t gfxFormat) const
{
    GfxTextureUpload upload;
    upload.data = m_Texels.data;
    upload.dataSize = size_t(m_Texels.data != nullptr ? m_Texels.size : 0);
    upload.width = m_Width;
    upload.height = m_Height;
    upload.depth = depth;
    upload.dimension = GetDimension();
    upload.format = gfxFormat;
    upload.mipCount = GetMipmapCount();
    return upload;
}

void TexelBlockTexture::FillTexelRequest(AsyncUploadRequest& request, int32_t depth)
{
    request.format = m_Format;
    request.path = FileSystemRootInstance().ToAbsolutePath(GetStreamingInfo().path.c_str());
    request.fileOffset = GetStreamingInfo().offset;
    request.width = request.dataWidth;
    request.height = request.dataHeight;
    request.depth = depth;
    request.flags = uint8_t(request.flags & kAsyncUploadColorSpaceMask);
    if (HasMipMap())
        request.flags |= kAsyncUploadHasMipMaps;
    m_Uploaded = true;
}
