// GfxDeviceMetal: texture records, uploads (converted where the layer has no such format), samplers and the
// textures each stage binds.
#include <cstring>
#include <vector>
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKRenderCommandEncoder.h"
#include "Platform/MetalKit/MTKSamplerState.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/MetalTextureRecordPool.h"
#include "Runtime/Graphics/GfxFormat.h"
#include "Runtime/Graphics/Image/GfxImageConversion.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/PlayerPlatform/TextureIdMap.h"

namespace
{
// A damaged level count can ask for levels far past the chain: from level 31 on every size is 1 (a shift by the
// width of the type or more is undefined).
int Shifted(int size, int level)
{
    if (level >= 31)
        return 1;
    const int v = size >> level;
    return v < 1 ? 1 : v;
}

uint64_t LevelSize(uint32_t format, int width, int height, int depth = 1)
{
    return ComputeGfxImageSize3D(width, height, depth, format);
}
}

MetalTextureRecord* GfxDeviceMetal::FindTexture(int32_t textureID) const
{
    if (textureID == TextureIdMap::kEmptyKey || textureID == TextureIdMap::kDeletedKey || !TextureIdMap::IsInitialized())
        return nullptr;
    return static_cast<MetalTextureRecord*>(TextureIdMap::QueryNativeTexture(textureID));
}

MetalTextureRecord& GfxDeviceMetal::TextureRecordFor(int32_t textureID)
{
    MetalTextureRecord*& record = m_TextureRecords[textureID];
    if (record == nullptr)
    {
        record = MetalTextureRecordPool::Instance().Allocate();
        // The map's two marker keys cannot be stored: such an id keeps its record here only and never binds.
        if (textureID != TextureIdMap::kEmptyKey && textureID != TextureIdMap::kDeletedKey)
            TextureIdMap::Assign(textureID, record);
    }
    return *record;
}

void GfxDeviceMetal::ReleaseTextureRecord(int32_t textureID, MetalTextureRecord* record)
{
    // Out of the map first: no reader finds the record once its texture is released.
    if (textureID != TextureIdMap::kEmptyKey && textureID != TextureIdMap::kDeletedKey)
        TextureIdMap::Erase(textureID);
    if (record->texture != nullptr)
        record->texture->release();
    MetalTextureRecordPool::Instance().Free(record);
}

void GfxDeviceMetal::RegisterNativeTexture(int32_t textureID, intptr_t nativeTexture, int dimension)
{
    MTKTexture* texture = reinterpret_cast<MTKTexture*>(nativeTexture);
    if (textureID == 0 || texture == nullptr)
        return;
    MetalTextureRecord& record = TextureRecordFor(textureID);
    texture->retain();
    if (record.texture != nullptr)
        record.texture->release();
    record.texture = texture;
    record.dimension = dimension;
    // Not an upload of ours: sub-region uploads into it are refused.
    record.engineFormat = 0;
}

void GfxDeviceMetal::UnregisterNativeTexture(int32_t textureID)
{
    DeleteTexture(textureID);
}

void GfxDeviceMetal::SetTextureParams(int32_t textureID, const GfxSamplerDesc& sampler)
{
    if (textureID == 0)
        return;
    MetalTextureRecord& record = TextureRecordFor(textureID);
    record.sampler = m_Samplers.Get(m_LayerDevice, sampler);
}

bool GfxDeviceMetal::UploadLevels(int32_t textureID, const GfxTextureUpload& upload, int dimension)
{
    // A cube's faces, a 2D array's slices and a cube array's faces (cube after cube) each hold their whole chain,
    // one after another.
    const bool cubes = dimension == 4 || dimension == 6;
    const int64_t faces = dimension == 4 ? 6 : dimension == 5 ? upload.depth : dimension == 6 ? 6 * int64_t(upload.depth) : 1;
    const int depth = dimension == 3 ? upload.depth : 1;
    const char* what = dimension == 4 ? "cube" : dimension == 3 ? "3D" : dimension == 5 ? "2D array" : dimension == 6 ? "cube array" : "2D";
    if (upload.format == 0 || upload.format >= kGfxFormatCount || upload.width < 1 || upload.height < 1 || upload.mipCount < 1 || depth < 1 ||
        faces < 1 || faces > 2048 || upload.data == nullptr || (cubes && upload.width != upload.height))
    {
        ConsolePrintf("Metal: %s texture upload refused: size %dx%d, %d mips, format %u\n", what, upload.width, upload.height, upload.mipCount,
                      upload.format);
        return false;
    }
    const MetalUploadFormat format = MetalUploadFormatOf(upload.format);
    if (format.pixelFormat == kMTKPixelFormatInvalid)
    {
        ConsolePrintf("Metal: texture format %s is not supported, texture %d skipped\n", GfxFormatDescription(upload.format).c_str(), textureID);
        return false;
    }
    if (dimension == 6 && !m_LayerDevice->supportsCubeArrayTextures())
    {
        ConsolePrintf("Metal: the device has no cube-array textures, texture %d (%s) skipped\n", textureID, GfxFormatDescription(upload.format).c_str());
        return false;
    }
    // Levels past the full chain of the size are not uploaded (a stored count may be larger than the size allows).
    const int levels = MetalUploadLevelCount(upload.format, upload.width, upload.height, depth, upload.mipCount, cubes);
    // The data holds each face's whole chain, one face after another (the stored mip count's levels); a volume's
    // level holds all its planes.
    uint64_t faceBytes = 0;
    for (int level = 0; level < upload.mipCount; ++level)
        faceBytes += LevelSize(upload.format, Shifted(upload.width, level), Shifted(upload.height, level), Shifted(depth, level));
    if (faceBytes == 0 || faceBytes * uint64_t(faces) > upload.dataSize)
    {
        ConsolePrintf("Metal: %s texture upload refused: %llu bytes given, %llu needed for %dx%d with %d mips\n", what,
                      static_cast<unsigned long long>(upload.dataSize), static_cast<unsigned long long>(faceBytes * uint64_t(faces)), upload.width,
                      upload.height, upload.mipCount);
        return false;
    }
    MTKTextureSettings settings;
    settings.textureType = dimension == 4   ? kMTKTextureTypeCube
                           : dimension == 3 ? kMTKTextureType3D
                           : dimension == 5 ? kMTKTextureType2DArray
                           : dimension == 6 ? kMTKTextureTypeCubeArray
                                            : kMTKTextureType2D;
    settings.arrayLength = dimension == 5 || dimension == 6 ? uint32_t(upload.depth) : 1u;
    settings.pixelFormat = format.pixelFormat;
    settings.width = uint32_t(upload.width);
    settings.height = uint32_t(upload.height);
    settings.depth = uint32_t(depth);
    settings.mipmapLevelCount = uint32_t(levels);
    // Copies from textures of another format of the same texel size reach it through a view in that format.
    settings.usage = kMTKTextureUsageShaderRead | kMTKTextureUsagePixelFormatView;
    // The texture of an earlier upload of the same shape is written again in place when only the record holds it
    // (command buffers that bound it hold it too, so none can still read it): a new image costs fresh memory and a
    // submission of its own.
    const MetalTextureRecord* existing = FindTexture(textureID);
    MTKTexture* const reusable = existing != nullptr ? existing->texture : nullptr;
    const bool reused = reusable != nullptr && reusable->retainCount() == 1 && reusable->textureType() == settings.textureType &&
                        reusable->pixelFormat() == settings.pixelFormat && reusable->width() == settings.width &&
                        reusable->height() == settings.height && reusable->depth() == settings.depth &&
                        reusable->mipmapLevelCount() == settings.mipmapLevelCount && reusable->sampleCount() == settings.sampleCount &&
                        reusable->arrayLength() == settings.arrayLength && reusable->usage() == settings.usage &&
                        reusable->storageMode() == settings.storageMode;
    MTKTexture* texture = reused ? reusable : MTKTexture::Create(m_LayerDevice, settings);
    if (texture == nullptr)
    {
        ConsolePrintf("Metal: texture %d of %dx%d could not be made\n", textureID, upload.width, upload.height);
        return false;
    }
    // Failures below keep an in-place texture as it was (nothing is written unless every level can be).
    const auto dropNew = [&]() {
        if (!reused)
            texture->release();
    };
    const uint32_t uploadFormat = format.convertTo != 0 ? format.convertTo : upload.format;
    // A block format the device cannot sample is decoded while it is uploaded, and says so.
    if (format.convertTo != 0 && IsCompressedGfxFormat(upload.format))
        WarnTextureFormatDecompressed(TextureFormat(GfxFormatToTextureFormat(upload.format)));
    const uint8_t* face = static_cast<const uint8_t*>(upload.data);
    // Every level of every face goes to the GPU in one copy (a copy per level costs a submission and a wait each).
    std::vector<MTKTexture::RegionWrite> writes;
    writes.reserve(size_t(faces) * size_t(levels));
    std::vector<std::vector<uint8_t>> converted(format.convertTo != 0 ? size_t(faces) * size_t(levels) : 0);
    for (int f = 0; f < faces; ++f, face += faceBytes)
    {
        const uint8_t* level = face;
        for (int l = 0; l < levels; ++l)
        {
            const int w = Shifted(upload.width, l), h = Shifted(upload.height, l), d = Shifted(depth, l);
            const uint8_t* bytes = level;
            if (format.convertTo != 0)
            {
                std::vector<uint8_t>& out = converted[size_t(f) * size_t(levels) + size_t(l)];
                out.resize(size_t(LevelSize(uploadFormat, w, h, d)));
                if (!ConvertGfxImage(upload.format, level, uploadFormat, out.data(), w, h, d))
                {
                    ConsolePrintf("Metal: %s data of %dx%d could not be converted, texture %d skipped\n", GfxFormatDescription(upload.format).c_str(), w,
                                  h, textureID);
                    dropNew();
                    return false;
                }
                bytes = out.data();
            }
            MTKTexture::RegionWrite write;
            write.region = MTKRegion::Make2D(0, 0, uint32_t(w), uint32_t(h));
            write.region.size.depth = uint32_t(d);
            write.level = uint32_t(l);
            write.slice = uint32_t(f);
            write.bytes = bytes;
            write.bytesPerRow = size_t(LevelSize(uploadFormat, w, 1));
            write.bytesPerImage = size_t(LevelSize(uploadFormat, w, h));
            writes.push_back(write);
            level += LevelSize(upload.format, w, h, d);
        }
    }
    if (!texture->replaceRegions(writes.data(), writes.size()))
    {
        dropNew();
        return false;
    }
    MetalTextureRecord& record = TextureRecordFor(textureID);
    if (!reused)
    {
        // Command buffers that bound the old texture hold it until they complete.
        if (record.texture != nullptr)
            record.texture->release();
        record.texture = texture;
    }
    record.engineFormat = upload.format;
    record.dimension = dimension;
    return true;
}

void GfxDeviceMetal::UploadTexture2D(int32_t textureID, const GfxTextureUpload& upload)
{
    if (textureID != 0)
        UploadLevels(textureID, upload, 2);
}

void GfxDeviceMetal::UploadTextureCube(int32_t textureID, const GfxTextureUpload& upload)
{
    if (textureID != 0)
        UploadLevels(textureID, upload, 4);
}

void GfxDeviceMetal::UploadTexture3D(int32_t textureID, const GfxTextureUpload& upload)
{
    if (textureID != 0)
        UploadLevels(textureID, upload, 3);
}

void GfxDeviceMetal::UploadTexture2DArray(int32_t textureID, const GfxTextureUpload& upload)
{
    if (textureID != 0)
        UploadLevels(textureID, upload, 5);
}

void GfxDeviceMetal::UploadTextureCubeArray(int32_t textureID, const GfxTextureUpload& upload)
{
    if (textureID != 0)
        UploadLevels(textureID, upload, 6);
}

void GfxDeviceMetal::UploadTextureSubData2D(int32_t textureID, const GfxTextureUpload& upload)
{
    MetalTextureRecord* record = FindTexture(textureID);
    if (record == nullptr || record->texture == nullptr)
    {
        ConsolePrintf("Metal: sub-region upload to texture %d, which has no storage\n", textureID);
        return;
    }
    MTKTexture* texture = record->texture;
    if (upload.format != record->engineFormat || upload.mipLevel < 0 || uint32_t(upload.mipLevel) >= texture->mipmapLevelCount() || upload.x < 0 ||
        upload.y < 0 || upload.width < 1 || upload.height < 1 || upload.data == nullptr ||
        uint64_t(upload.x) + uint64_t(upload.width) > texture->levelWidth(uint32_t(upload.mipLevel)) ||
        uint64_t(upload.y) + uint64_t(upload.height) > texture->levelHeight(uint32_t(upload.mipLevel)))
    {
        ConsolePrintf("Metal: sub-region upload refused: %dx%d at (%d, %d) of level %d, format %u, into texture %d\n", upload.width, upload.height,
                      upload.x, upload.y, upload.mipLevel, upload.format, textureID);
        return;
    }
    const uint64_t needed = LevelSize(upload.format, upload.width, upload.height);
    if (needed > upload.dataSize)
    {
        ConsolePrintf("Metal: sub-region upload refused: %llu bytes given, %llu needed\n", static_cast<unsigned long long>(upload.dataSize),
                      static_cast<unsigned long long>(needed));
        return;
    }
    const MetalUploadFormat format = MetalUploadFormatOf(upload.format);
    const uint32_t uploadFormat = format.convertTo != 0 ? format.convertTo : upload.format;
    std::vector<uint8_t> converted;
    const uint8_t* bytes = static_cast<const uint8_t*>(upload.data);
    if (format.convertTo != 0)
    {
        converted.resize(size_t(LevelSize(uploadFormat, upload.width, upload.height)));
        if (!ConvertGfxImage(upload.format, bytes, uploadFormat, converted.data(), upload.width, upload.height, 1))
        {
            ConsolePrintf("Metal: sub-region data could not be converted\n");
            return;
        }
        bytes = converted.data();
    }
    texture->replaceRegion(MTKRegion::Make2D(uint32_t(upload.x), uint32_t(upload.y), uint32_t(upload.width), uint32_t(upload.height)),
                           uint32_t(upload.mipLevel), 0, bytes, size_t(LevelSize(uploadFormat, upload.width, 1)));
}

void GfxDeviceMetal::DeleteTexture(int32_t textureID)
{
    auto found = m_TextureRecords.find(textureID);
    if (found == m_TextureRecords.end())
        return;
    ReleaseTextureRecord(found->first, found->second);
    m_TextureRecords.erase(found);
}

void GfxDeviceMetal::ReleaseTextures()
{
    for (auto& entry : m_TextureRecords)
        ReleaseTextureRecord(entry.first, entry.second);
    m_TextureRecords.clear();
    for (MTKTexture*& zero : m_ZeroTextures)
        MTKReleaseAndClear(zero);
    MTKReleaseAndClear(m_ZeroSampler);
    m_Samplers.Clear();
}

intptr_t GfxDeviceMetal::GetNativeTexturePointer(int32_t textureID)
{
    const MetalTextureRecord* record = FindTexture(textureID);
    return record != nullptr ? reinterpret_cast<intptr_t>(record->texture) : 0;
}

void GfxDeviceMetal::SetTextures(int stage, int count, const GfxTextureBinding* bindings)
{
    const int s = stage == kShaderStageFragment ? 1 : 0;
    for (int i = 0; i < count; ++i)
        if (bindings[i].bindIndex >= 0 && bindings[i].bindIndex < kMetalStageTextures)
            m_TextureIDs[s][bindings[i].bindIndex] = bindings[i].textureID;
}

MTKTexture* GfxDeviceMetal::ZeroTexture(int dimension)
{
    const int kind = dimension == 3 ? 1 : dimension == 4 ? 2 : dimension == 5 ? 3 : dimension == 6 ? 4 : 0;
    MTKTexture*& zero = m_ZeroTextures[kind];
    // A device without cube arrays cannot make a program that samples one, so none is asked of the layer (which
    // would refuse it with a message at every bind).
    if (zero == nullptr && (kind != 4 || m_LayerDevice->supportsCubeArrayTextures()))
    {
        static const MTKTextureType kTypes[5] = {kMTKTextureType2D, kMTKTextureType3D, kMTKTextureTypeCube, kMTKTextureType2DArray,
                                                 kMTKTextureTypeCubeArray};
        MTKTextureSettings settings;
        settings.textureType = kTypes[kind];
        settings.width = settings.height = 4;
        zero = MTKTexture::Create(m_LayerDevice, settings);
        const uint8_t zeros[4 * 4 * 4] = {};
        for (uint32_t slice = 0; zero != nullptr && slice < zero->sliceCount(); ++slice)
            zero->replaceRegion(MTKRegion::Make2D(0, 0, 4, 4), 0, slice, zeros, 16);
    }
    return zero;
}

MTKSamplerState* GfxDeviceMetal::ZeroSampler()
{
    if (m_ZeroSampler == nullptr)
    {
        // Point sampling, clamped: what a texture without a record is read with.
        GfxSamplerDesc desc;
        desc.filter = 0;
        desc.wrapU = desc.wrapV = desc.wrapW = 1;
        MTKSamplerState* state = m_Samplers.Get(m_LayerDevice, desc);
        m_ZeroSampler = state != nullptr ? static_cast<MTKSamplerState*>(state->retain()) : nullptr;
    }
    return m_ZeroSampler;
}

void GfxDeviceMetal::BindStageTextures(MTKRenderCommandEncoder* encoder)
{
    ZeroSampler();
    for (int s = 0; s < 2; ++s)
    {
        const GpuProgramParamTable* table = m_StageTables[s];
        if (table == nullptr)
            continue;
        for (const TextureParameter& parameter : table->GetTextureParams())
        {
            const int index = parameter.bindIndex;
            if (index < 0 || index >= kMetalStageTextures)
                continue;
            // A texture id whose record is gone (or never had storage) reads the zero texture, never a freed record.
            const MetalTextureRecord* record = FindTexture(m_TextureIDs[s][index]);
            // The texture's type must be the one the program samples (a view of another type is undefined).
            const int dimension = parameter.dimension >= 3 && parameter.dimension <= 6 ? parameter.dimension : 2;
            const bool usable = record != nullptr && record->texture != nullptr && record->dimension == dimension;
            MTKTexture* texture = usable ? record->texture : ZeroTexture(dimension);
            MTKSamplerState* sampler = usable && record->sampler != nullptr ? record->sampler : m_ZeroSampler;
            // The programs sample each texture with the sampler of its own index.
            const int samplerIndex = index;
            if (s == 0)
            {
                encoder->setVertexTexture(texture, uint32_t(index));
                encoder->setVertexSamplerState(sampler, uint32_t(samplerIndex));
            }
            else
            {
                encoder->setFragmentTexture(texture, uint32_t(index));
                encoder->setFragmentSamplerState(sampler, uint32_t(samplerIndex));
            }
        }
    }
}
