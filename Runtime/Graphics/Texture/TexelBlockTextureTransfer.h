// The texel part of the array and volume textures' transfer routines (included by their sources only).
#pragma once
#include <algorithm>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Graphics/Texture/TexelBlockTexture.h"
#include "Runtime/Graphics/Texture/TextureFormatMapping.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferFlags.h"

template<class TransferFunction>
void TexelBlockTexture::ReadTexels(TransferFunction& transfer)
{
    int32_t byteCount = 0;
    transfer.TransferTypelessSize("image data", byteCount, 0x1);
    m_Texels.Free();
    ReleaseGfxTexture();
    m_LoadRejected = false;
    const char* problem = StoredShapeProblem(int64_t(uint32_t(byteCount)));
    // The stored sizes are checked before anything is allocated for them.
    if (problem != nullptr)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "%s '%s' was stored with %s; it has no pixels and is not uploaded.",
                               GetTypeRecord()->className, GetObjectName(), problem);
        m_LoadRejected = true;
        transfer.TransferTypelessBytes(nullptr, byteCount);
        return;
    }
    // A record without texel bytes keeps no block, readable or not: an empty block would be taken for
    // texels of the stored size by mip rebuilds and uploads.
    TexelBlock block;
    if (byteCount > 0 && block.Allocate(int64_t(uint32_t(byteCount)), SpareBytes(), 0))
        m_Texels.Take(block);
    transfer.TransferTypelessBytes(m_Texels.data != nullptr && byteCount > 0 ? m_Texels.data : nullptr, byteCount);
    bool swap = false;
    if constexpr (TransferFunction::kReadsByName)
        swap = (transfer.GetFlags() & kTransferSwapEndianess) != 0;
    else
        swap = TransferFunction::kSwapsBytes;
    if (swap && m_Texels.data != nullptr)
        ByteSwapTexelData(m_Format, m_Texels.data, size_t(m_Texels.size));
    if (m_Width > 0 && m_Height > 0)
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
}

template<class TransferFunction>
void TexelBlockTexture::WriteTexels(TransferFunction& transfer)
{
    int32_t byteCount = int32_t(m_Texels.data != nullptr ? m_Texels.size : 0);
    transfer.TransferTypelessSize("image data", byteCount, 0x1);
    transfer.TransferTypelessBytes(byteCount != 0 ? m_Texels.data : nullptr, byteCount);
}

template<class TransferFunction>
void TexelBlockTexture::TransferTexelsAndStreamData(TransferFunction& transfer, int32_t mipCount, int32_t maxMipCount)
{
    if constexpr (TransferFunction::kRemapsReferences)
        return;
    else
    {
        if constexpr (TransferFunction::kIsReading)
        {
            SetMipCount(mipCount);  // a count outside the size's range is reported by the shape check
            ReadTexels(transfer);
            SetMipCount(std::clamp(GetMipmapCount(), 1, std::max(1, maxMipCount)));
        }
        else
            WriteTexels(transfer);
        TransferField(transfer, "m_StreamData", GetStreamingInfoForWrite());
    }
}
