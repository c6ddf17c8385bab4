// GfxDeviceGLES: texture records, bindings, uploads, copies, render-surface storage and read-back.
#include <atomic>
#include <cstring>
#include <vector>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GfxTextureTypes.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/GfxDevice/OpenGLES/ComputeGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/TextureRecordGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/GfxFormat.h"
#include "Runtime/Graphics/Image/GfxImageConversion.h"
#include "Runtime/PlayerPlatform/TextureIdMap.h"

namespace
{
// Engine graphics-format numbers, also used as indices into the caps' format table.
enum { kFormatRGBA8 = 8, kFormatRGBAHalf = 48, kFormatRGBAFloat = 52, kFormatStencil8 = 88 };

// Indexed by the engine's depth format. Entry 0 means no depth, for which
// CreateDepthSurfacePlatform makes no storage.
const uint16_t kDepthFormats[3] = {0, 83, 85};

// Answers 0 for a dimension outside 2 to 7; most callers then fall back to GL_TEXTURE_2D.
GLenum TargetOfDimension(int dimension)
{
    return dimension >= 2 && dimension <= 7 ? TranslationTablesGLES::GetTextureTarget(dimension) : 0;
}

// Bytes one level of a texture takes (a block-compressed level at least one block).
uint64_t LevelSize(uint32_t format, int width, int height, int depth)
{
    // Sizes below 1 count as 1, so small mips and flat textures still take room.
    return ComputeGfxImageSize3D(width < 1 ? 1 : width, height < 1 ? 1 : height, depth < 1 ? 1 : depth, format);
}

// Extent of a mip level, halved with rounding down but at least 1: a width of 300 gives 37 at
// level 3 and 1 at level 9.
int Shifted(int size, int level)
{
    const int v = size >> level;
    return v < 1 ? 1 : v;
}

// The format an upload of a block format goes to the device in: the format itself when the device samples
// it, else the first format along its fallback chain that the device samples (decoded in software on the
// way). Before the device has described its formats (RGBA8 not known as sampled) nothing is replaced.
uint32_t SampledUploadFormat(uint32_t format)
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    auto sampled = [&caps](uint32_t f) { return f > 0 && f < kGraphicsFormatCount && (caps.formatCaps[f] & kFormatUsageSampled) != 0; };
    if (!IsCompressedGfxFormat(format) || sampled(format) || !sampled(kFormatRGBA8))
        return format;
    // The step limit ends a fallback chain that loops back on itself. A result of 0 tells
    // UploadTextureCommon to refuse the upload.
    uint32_t f = GetGfxFormatInfo(format).fallbackFormat;
    for (int step = 0; f != 0 && step < kGfxFormatCount && !sampled(f); ++step)
        f = GetGfxFormatInfo(f).fallbackFormat;
    // Only plain formats can be decoded into.
    return f != 0 && sampled(f) && !IsCompressedGfxFormat(f) ? f : 0;
}

// Samples the device can give, and the shared count of the surface's aliases.
void PrepareSurfaceRecord(RenderSurfaceGLES& surface, const GraphicsCaps& caps)
{
    // Asking for 8 samples on a device with 4 gives 4; a device reporting 0 gives 1.
    if (surface.samples > caps.gles.maxMSAASamples)
        surface.samples = caps.gles.maxMSAASamples < 1 ? 1 : caps.gles.maxMSAASamples;
    if (surface.samples < 1)
        surface.samples = 1;
    // The count starts at 1 for the surface itself. AliasRenderSurfacePlatform raises it,
    // DestroyRenderSurfacePlatform lowers it, and whichever surface brings it to zero frees it.
    surface.refCount = VELMO_NEW(int32_t, kMemGfxDevice)(1);
}
}

TextureRecordGLES* GfxDeviceGLES::FindTextureRecord(int32_t textureID) const
{
    if (textureID == 0 || !TextureIdMap::IsInitialized())
        return nullptr;
    return static_cast<TextureRecordGLES*>(TextureIdMap::QueryNativeTexture(textureID));
}

TextureRecordGLES* GfxDeviceGLES::GetOrCreateTextureRecord(int32_t textureID)
{
    if (TextureRecordGLES* found = FindTextureRecord(textureID))
        return found;
    if (textureID == 0 || !TextureIdMap::IsInitialized())
        return nullptr;
    // The record is built by placement new in an aligned block, so it has to be destroyed by hand
    // and freed with VELMO_FREE, as DeleteTexture and UnregisterNativeTexture do. Its GL name is
    // generated later by the callers.
    void* block = VELMO_MALLOC_ALIGNED(kMemGfxDevice, sizeof(TextureRecordGLES), 16);
    TextureRecordGLES* record = new (block) TextureRecordGLES();
    TextureIdMap::Assign(textureID, record);
    return record;
}

void GfxDeviceGLES::SetTextures(int, int count, const GfxTextureBinding* bindings)
{
    for (int i = 0; i < count; ++i)
    {
        // The serials order shader writes against barriers: a write at 12 after a fetch barrier at
        // 10 needs a new one. It is only marked as pending here.
        const TextureRecordGLES* record = FindTextureRecord(bindings[i].textureID);
        // A texture a shader wrote is sampled only after the texture-fetch barrier.
        if (record != nullptr && record->lastShaderWrite > m_State.barrierSerial[kBarrierTextureFetch])
            m_State.pendingBarriers |= BarrierBitGLES(kBarrierTextureFetch);
        // An unknown texture binds name 0, so that the unit does not go on showing the texture
        // bound before.
        BindTextureUnit(record != nullptr ? record->glName : 0, record != nullptr ? record->target : GL_TEXTURE_2D, bindings[i].bindIndex, -1);
    }
}

void GfxDeviceGLES::SetTextureParams(int32_t textureID, const GfxSamplerDesc& sampler)
{
    if (sampler.dimension < 2 || sampler.dimension > 6)
        return;
    TextureRecordGLES* record = GetOrCreateTextureRecord(textureID);
    if (record == nullptr)
        return;
    // Parameters may arrive before the pixels. The name and target are fixed here because GL ties
    // a texture to the target of its first bind; a later upload finds this name and keeps it.
    if (record->glName == 0)
    {
        record->target = TargetOfDimension(sampler.dimension);
        record->glName = m_GL.GenTextureName();
    }
    BindTextureUnit(record->glName, record->target, 0, -1);
    GLSamplerSettings settings{sampler.filter, sampler.wrapU, sampler.wrapV, sampler.wrapW, sampler.anisotropy, sampler.mipBias,
                               sampler.hasMipmaps, -1};
    m_GL.ApplySamplerSettings(record->target, settings, 0);
}

// Common path of the full uploads. Layers counts faces or array layers: 6 for a cube, 1 for a
// plain or volume texture. Sizes, format and decoding are all settled before the record is
// touched, so a refused upload leaves an existing texture as it was.
bool GfxDeviceGLES::UploadTextureCommon(int32_t textureID, const GfxTextureUpload& upload, GLenum target, int layers)
{
    if (upload.format == 0 || upload.format >= kGfxFormatCount || upload.width < 1 || upload.height < 1 || upload.mipCount < 1 ||
        upload.depth < 1 || layers < 1 || upload.data == nullptr)
    {
        VELMO_LOG_ERROR_FORMAT("Texture upload refused: invalid size %dx%dx%d, %d mips or format %u", upload.width, upload.height, upload.depth,
                               upload.mipCount, upload.format);
        return false;
    }
    // For arrays upload.depth is the layer count, which does not shrink with the mips; only a
    // volume has slices that do.
    const int slices = target == GL_TEXTURE_3D ? upload.depth : 1;
    // Sums the bytes of all levels and layers. An 8 x 8 cube at 4 bytes a pixel with 4 mips takes
    // 256 + 64 + 16 + 4 = 340 bytes a face, 2040 in all.
    uint64_t needed = 0;
    for (int level = 0; level < upload.mipCount; ++level)
        needed += LevelSize(upload.format, Shifted(upload.width, level), Shifted(upload.height, level), Shifted(slices, level)) * uint64_t(layers);
    if (needed > upload.dataSize)
    {
        VELMO_LOG_ERROR_FORMAT("Texture upload refused: %llu bytes given, %llu needed for %dx%d with %d mips", (unsigned long long)upload.dataSize,
                               (unsigned long long)needed, upload.width, upload.height, upload.mipCount);
        return false;
    }
    // Every face or layer holds its whole chain, one after another, as the textures' CPU copies store them;
    // a volume's level holds all its slices.
    const bool layered = target == GL_TEXTURE_2D_ARRAY || target == GL_TEXTURE_CUBE_MAP_ARRAY;
    const uint32_t uploadFormat = SampledUploadFormat(upload.format);
    if (uploadFormat == 0)
    {
        VELMO_LOG_ERROR_FORMAT("Texture upload refused: %s cannot be sampled or decompressed on this device", GfxFormatDescription(upload.format).c_str());
        return false;
    }
    const bool replaced = uploadFormat != upload.format;
    // Every level is decoded before anything reaches the device, so data that cannot be decoded uploads nothing.
    std::vector<uint8_t> decoded;
    if (replaced)
    {
        uint64_t decodedSize = 0;
        for (int level = 0; level < upload.mipCount; ++level)
            decodedSize += LevelSize(uploadFormat, Shifted(upload.width, level), Shifted(upload.height, level), Shifted(slices, level)) * uint64_t(layers);
        decoded.resize(size_t(decodedSize));
        // Slices in the order the data holds them (see the upload loop below), each decoded on its own.
        const uint8_t* from = static_cast<const uint8_t*>(upload.data);
        uint8_t* to = decoded.data();
        for (int face = 0; face < layers; ++face)
            for (int level = 0; level < upload.mipCount; ++level)
            {
                const int w = Shifted(upload.width, level), h = Shifted(upload.height, level), d = Shifted(slices, level);
                for (int image = 0; image < d; ++image)
                {
                    if (!ConvertGfxImage(upload.format, from, uploadFormat, to, w, h, 1))
                    {
                        VELMO_LOG_ERROR_FORMAT("Texture upload refused: %s data of %dx%d could not be decompressed",
                                               GfxFormatDescription(upload.format).c_str(), w, h);
                        return false;
                    }
                    // The two pointers move by different amounts: a 4 x 4 slice in one 16-byte
                    // block advances the source by 16 and an RGBA8 result by 64.
                    from += LevelSize(upload.format, w, h, 1);
                    to += LevelSize(uploadFormat, w, h, 1);
                }
            }
        WarnGfxFormatDecompressed(upload.format);
    }
    TextureRecordGLES* record = GetOrCreateTextureRecord(textureID);
    if (record == nullptr)
        return false;
    // One request costs one submit, as the flag is cleared first. An upload refused above leaves
    // it set for the next one.
    if (m_FinishBeforeUpload)
    {
        m_FinishBeforeUpload = false;
        m_GL.Submit(1);
    }
    if (record->glName == 0)
        record->glName = m_GL.GenTextureName();
    record->target = target;
    // The record holds the format GL was given, which may be the decoded one, because later region
    // uploads and copies measure their data with it.
    record->format = uploadFormat;
    record->width = uint32_t(upload.width);
    record->height = uint32_t(upload.height);
    // A cube records its six faces as depth, so that CopyTextureImpl can count them as elements.
    record->depth = target == GL_TEXTURE_CUBE_MAP ? 6 : uint32_t(upload.depth);
    const int depthForStorage = target == GL_TEXTURE_CUBE_MAP_ARRAY ? layers : (target == GL_TEXTURE_2D_ARRAY ? layers : slices);
    // The level count kept is the one the allocation reports, and later mip checks rely on it.
    record->mipCount = uint32_t(m_GL.AllocateTexture(record->glName, target, uploadFormat, upload.mipCount, upload.width, upload.height,
                                                     depthForStorage));
    m_GL.SwizzleUploadedChannels(record->glName, target, uploadFormat);
    // The loops below must run in the same order as the decoding loops, whole mip chain by whole
    // mip chain, because the source pointer only moves forward.
    const uint8_t* source = replaced ? decoded.data() : static_cast<const uint8_t*>(upload.data);
    for (int face = 0; face < layers; ++face)
        for (int level = 0; level < upload.mipCount; ++level)
        {
            // A layer of an array is one slice deep; a volume's level is its slices.
            const int w = Shifted(upload.width, level), h = Shifted(upload.height, level), d = layered ? 1 : Shifted(slices, level);
            const uint64_t size = LevelSize(uploadFormat, w, h, d);
            m_GL.UploadTexture(record->glName, target, face, uploadFormat, level, w, h, d, int(size), source);
            source += size;
        }
    // A texture bound on a unit stays bound there: the device's unit shadow keeps its name.
    return true;
}

void GfxDeviceGLES::UploadTexture2D(int32_t textureID, const GfxTextureUpload& upload)
{
    // Dimension 0 is taken as a plain 2D texture.
    const GLenum target = upload.dimension == 2 || upload.dimension == 0 ? GL_TEXTURE_2D : TargetOfDimension(upload.dimension);
    UploadTextureCommon(textureID, upload, target == 0 ? GL_TEXTURE_2D : target, 1);
}

void GfxDeviceGLES::UploadTextureSubData2D(int32_t textureID, const GfxTextureUpload& upload)
{
    TextureRecordGLES* record = FindTextureRecord(textureID);
    // A region upload only changes existing storage; unlike the full uploads it never creates a
    // record or a GL name.
    if (record == nullptr || record->glName == 0)
    {
        VELMO_LOG_ERROR_FORMAT("Texture sub-data upload refused: texture %d has no storage", textureID);
        return;
    }
    const int levelWidth = Shifted(int(record->width), upload.mipLevel), levelHeight = Shifted(int(record->height), upload.mipLevel);
    // The region is checked against the level, not the base size: a 300 wide texture is 150 wide
    // at mip 1, so a width of 60 at x = 100 is refused.
    if (upload.data == nullptr || upload.width < 1 || upload.height < 1 || upload.x < 0 || upload.y < 0 || upload.mipLevel < 0 ||
        upload.mipLevel >= int(record->mipCount) || upload.x + upload.width > levelWidth || upload.y + upload.height > levelHeight)
    {
        VELMO_LOG_ERROR_FORMAT("Texture sub-data upload refused: region %d,%d %dx%d of mip %d is outside texture %d", upload.x, upload.y,
                               upload.width, upload.height, upload.mipLevel, textureID);
        return;
    }
    // Measured in the record's format, so the bytes must already be in the format GL holds.
    const uint64_t needed = LevelSize(record->format, upload.width, upload.height, 1);
    if (needed > upload.dataSize)
    {
        VELMO_LOG_ERROR_FORMAT("Texture sub-data upload refused: %llu bytes given, %llu needed", (unsigned long long)upload.dataSize,
                               (unsigned long long)needed);
        return;
    }
    m_GL.UploadTextureRegion(record->glName, GL_TEXTURE_2D, record->format, upload.mipLevel, upload.x, upload.y, 0, upload.width,
                             upload.height, 1, int(needed), upload.data);
}

void GfxDeviceGLES::UploadTextureCube(int32_t textureID, const GfxTextureUpload& upload)
{
    UploadTextureCommon(textureID, upload, GL_TEXTURE_CUBE_MAP, 6);
}

void GfxDeviceGLES::UploadTexture3D(int32_t textureID, const GfxTextureUpload& upload)
{
    UploadTextureCommon(textureID, upload, GL_TEXTURE_3D, 1);
}

void GfxDeviceGLES::UploadTexture2DArray(int32_t textureID, const GfxTextureUpload& upload)
{
    UploadTextureCommon(textureID, upload, GL_TEXTURE_2D_ARRAY, upload.depth);
}

void GfxDeviceGLES::UploadTextureCubeArray(int32_t textureID, const GfxTextureUpload& upload)
{
    // The depth counts cubes while GL counts faces: 4 cubes make 24 layers.
    UploadTextureCommon(textureID, upload, GL_TEXTURE_CUBE_MAP_ARRAY, upload.depth * 6);
}

void GfxDeviceGLES::DeleteTexture(int32_t textureID)
{
    TextureRecordGLES* record = FindTextureRecord(textureID);
    if (record == nullptr)
        return;
    // The sparse entry is keyed by the same ID and would otherwise be found by a new texture that
    // reuses it. For ordinary textures there is nothing to erase.
    ForgetSparseTexture(textureID);
    // GL can give a deleted name out again, and a unit still remembering it would make the new
    // texture look bound already. The sampler is kept, since deleting a texture does not unbind
    // sampler objects.
    for (DeviceStateGLES::TextureUnit& unit : m_State.units)
        if (unit.name == record->glName)
            unit = DeviceStateGLES::TextureUnit{kInvalidGLName, 0, unit.sampler};
    // The map entry goes before the record is freed, so a lookup cannot return freed memory.
    TextureIdMap::Erase(textureID);
    uint32_t name = record->glName;
    m_GL.DeleteTexture(name);
    record->~TextureRecordGLES();
    VELMO_FREE(kMemGfxDevice, record);
}

void GfxDeviceGLES::RegisterNativeTexture(int32_t textureID, intptr_t nativeTexture, int dimension)
{
    TextureRecordGLES* record = GetOrCreateTextureRecord(textureID);
    if (record == nullptr)
        return;
    // Only the name and target are set; size, format and mip count stay as the record had them.
    record->glName = uint32_t(nativeTexture);
    record->target = TargetOfDimension(dimension) != 0 ? TargetOfDimension(dimension) : GL_TEXTURE_2D;
}

// Frees only the record and leaves the GL texture alive, unlike DeleteTexture.
// DestroyRenderSurfacePlatform uses it for aliases and for textures the VR device owns.
void GfxDeviceGLES::UnregisterNativeTexture(int32_t textureID)
{
    TextureRecordGLES* record = FindTextureRecord(textureID);
    if (record == nullptr)
        return;
    TextureIdMap::Erase(textureID);
    record->~TextureRecordGLES();
    VELMO_FREE(kMemGfxDevice, record);
}

intptr_t GfxDeviceGLES::GetNativeTexturePointer(int32_t textureID)
{
    const TextureRecordGLES* record = FindTextureRecord(textureID);
    // The value is the GL name widened to pointer size, with 0 for an unknown texture.
    return record != nullptr ? intptr_t(record->glName) : 0;
}

void GfxDeviceGLES::GenerateMips(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // A surface kept in a renderbuffer has texture ID 0, finds no record and is left alone.
    if (const TextureRecordGLES* record = FindTextureRecord(surface->textureID))
        m_GL.GenerateMipmaps(record->glName, record->target);
}

// Kind 0 copies whole textures and ignores the element, mip and position arguments. The other
// kinds copy one rectangle of one element and level, and a null region stands for the whole source
// level.
void GfxDeviceGLES::CopyTextureImpl(int32_t source, int32_t destination, int kind, int sourceElement, int sourceMip, const RectInt* region,
                                    int destinationElement, int destinationMip, int destinationX, int destinationY)
{
    const TextureRecordGLES* src = FindTextureRecord(source);
    const TextureRecordGLES* dst = FindTextureRecord(destination);
    if (src == nullptr || src->glName == 0)
    {
        VELMO_LOG_ERROR("Graphics.CopyTexture could not find source GL texture object. Maybe it is a RenderTexture that is not created yet?");
        return;
    }
    if (dst == nullptr || dst->glName == 0)
    {
        VELMO_LOG_ERROR("Graphics.CopyTexture could not find destination GL texture object. Maybe it is a RenderTexture that is not created yet?");
        return;
    }
    // The copy moves raw blocks without converting, so only the block sizes have to agree: RGBA8
    // and a single 32-bit float, both 4 bytes, can be copied into each other.
    const uint32_t srcBlock = GfxFormatBlockSize(src->format), dstBlock = GfxFormatBlockSize(dst->format);
    if (srcBlock != dstBlock)
    {
        VELMO_LOG_ERROR_FORMAT("Graphics.CopyTexture can only copy between same texture format groups (OpenGL internal formats: src=%i, blockSize=%i ; dst=%i, blockSize=%i)",
                               int(m_GL.Tables().GetFormatDesc(src->format).internalFormat), int(srcBlock),
                               int(m_GL.Tables().GetFormatDesc(dst->format).internalFormat), int(dstBlock));
        return;
    }
    // The depth of a volume is its slices, so it counts as one element; for other targets depth is
    // the number of layers or faces.
    const int srcLayers = src->target == GL_TEXTURE_3D ? 1 : int(src->depth);
    const int dstLayers = dst->target == GL_TEXTURE_3D ? 1 : int(dst->depth);
    if (kind == 0)
    {
        // The smaller level and layer counts limit a whole copy: 10 levels into a texture with 7
        // copy the first 7.
        const int levels = int(src->mipCount < dst->mipCount ? src->mipCount : dst->mipCount);
        const int layers = srcLayers < dstLayers ? srcLayers : dstLayers;
        m_GL.CopyImageSubData(src->glName, src->target, 0, 0, 0, 0, 0, dst->glName, dst->target, 0, 0, 0, 0, int(src->width), int(src->height),
                              src->target == GL_TEXTURE_3D ? int(src->depth) : 1, levels, layers);
        return;
    }
    // Copies that name one element and level are checked against both textures: script arguments.
    if (sourceElement < 0 || sourceElement >= srcLayers || destinationElement < 0 || destinationElement >= dstLayers || sourceMip < 0 ||
        sourceMip >= int(src->mipCount) || destinationMip < 0 || destinationMip >= int(dst->mipCount))
    {
        VELMO_LOG_ERROR_FORMAT("Graphics.CopyTexture called with an element or mip level the textures do not have (src element %d mip %d, dst element %d mip %d)",
                               sourceElement, sourceMip, destinationElement, destinationMip);
        return;
    }
    const int srcW = Shifted(int(src->width), sourceMip), srcH = Shifted(int(src->height), sourceMip);
    const int dstW = Shifted(int(dst->width), destinationMip), dstH = Shifted(int(dst->height), destinationMip);
    RectInt r = region != nullptr ? *region : RectInt{0, 0, srcW, srcH};
    // An empty rectangle inside both textures is a copy of nothing.
    if (r.width == 0 || r.height == 0)
    {
        // A position right on the far edge still counts as inside. An empty rectangle further out
        // falls through to the check below, which reports it.
        if (r.x >= 0 && r.y >= 0 && r.x <= srcW && r.y <= srcH && destinationX >= 0 && destinationY >= 0 && destinationX <= dstW && destinationY <= dstH)
            return;
    }
    if (r.x < 0 || r.y < 0 || r.width < 1 || r.height < 1 || r.x + r.width > srcW || r.y + r.height > srcH || destinationX < 0 ||
        destinationY < 0 || destinationX + r.width > dstW || destinationY + r.height > dstH)
    {
        VELMO_LOG_ERROR_FORMAT("Graphics.CopyTexture region %d,%d %dx%d to %d,%d is outside the textures", r.x, r.y, r.width, r.height,
                               destinationX, destinationY);
        return;
    }
    // The argument order differs between the sides: the source gives element, mip, then position,
    // the destination mip, position, then element.
    m_GL.CopyImageSubData(src->glName, src->target, sourceElement, sourceMip, r.x, r.y, 0, dst->glName, dst->target, destinationMip,
                          destinationX, destinationY, destinationElement, r.width, r.height, 1, 1, 1);
}

void GfxDeviceGLES::CopyTexture(int32_t source, int32_t destination)
{
    CopyTextureImpl(source, destination, 0, 0, 0, nullptr, 0, 0, 0, 0);
}

void GfxDeviceGLES::CopyTextureElement(int32_t source, int sourceElement, int sourceMip, int32_t destination, int destinationElement,
                                       int destinationMip)
{
    CopyTextureImpl(source, destination, 1, sourceElement, sourceMip, nullptr, destinationElement, destinationMip, 0, 0);
}

void GfxDeviceGLES::CopyTextureRegion(int32_t source, int sourceElement, int sourceMip, const RectInt& region, int32_t destination,
                                      int destinationElement, int destinationMip, int destinationX, int destinationY)
{
    CopyTextureImpl(source, destination, 2, sourceElement, sourceMip, &region, destinationElement, destinationMip, destinationX, destinationY);
}

// Lets the VR hook supply the storage of a multiview surface. False means there is no hook or it
// declined, and the caller allocates as usual.
bool GfxDeviceGLES::OfferSurfaceToVRDevice(RenderSurfaceGLES& surface, TextureRecordGLES& record)
{
    const auto create = GetGfxDeviceHooks().createVRSurfaceTexture;
    uint32_t name = record.glName;
    if (create == nullptr || !create(&name, &surface))
        return false;
    // The hook gets the current name and may leave it; deleting only on a change keeps a texture
    // the hook accepted.
    if (name != record.glName)
    {
        // The device's texture stands in for the one made here.
        m_GL.DeleteTexture(record.glName);
        record.glName = name;
    }
    record.mipCount = 1;
    // Sends DestroyRenderSurfacePlatform down the path that releases the texture through the hook
    // instead of deleting it.
    surface.vrStorage = true;
    return true;
}

bool GfxDeviceGLES::CreateColorSurfacePlatform(RenderSurfaceBase* base, int renderTextureFormat)
{
    RenderSurfaceGLES* surface = AsGLES(base);
    // A format number outside the table is treated as entry 0.
    const int index = renderTextureFormat >= 0 && renderTextureFormat < 26 ? renderTextureFormat : 0;
    surface->format = TranslationTablesGLES::RenderTextureColorFormat(index, (surface->flags & kSurfaceSRGB) != 0);
    const GraphicsCaps& caps = GraphicsCapsInstance();
    // Done before the storage test, so that a surface without storage also has a share count for
    // its aliases.
    PrepareSurfaceRecord(*surface, caps);
    if ((surface->flags & kSurfaceNoStorage) != 0)
        return true;
    // A texture ID gives texture storage. With ID 0, or when no record can be had, the surface
    // falls back to a renderbuffer, which cannot be sampled.
    TextureRecordGLES* record = surface->textureID != 0 ? GetOrCreateTextureRecord(surface->textureID) : nullptr;
    if (record != nullptr)
    {
        const GLenum target = TargetOfDimension(surface->dimension) != 0 ? TargetOfDimension(surface->dimension) : GL_TEXTURE_2D;
        const int mips = (surface->flags & kSurfaceHasMipmaps) != 0 ? CalcMipCount(surface->width, surface->height, target == GL_TEXTURE_3D ? surface->depth : 1) : 1;
        if (record->glName == 0)
            record->glName = m_GL.GenTextureName();
        record->target = target;
        record->format = surface->format;
        record->internalFormat = m_GL.Tables().GetFormatDesc(surface->format).internalFormat;
        record->width = uint32_t(surface->width);
        record->height = uint32_t(surface->height);
        record->depth = target == GL_TEXTURE_CUBE_MAP ? 6 : uint32_t(surface->depth < 1 ? 1 : surface->depth);
        // The hook is asked once the record is filled in but before allocation, so no storage is
        // made for a texture that the VR device replaces.
        if ((surface->flags & kSurfaceMultiview) != 0 && OfferSurfaceToVRDevice(*surface, *record))
            return true;
        record->mipCount = uint32_t(m_GL.AllocateTexture(record->glName, target, surface->format, mips, surface->width, surface->height,
                                                         surface->depth < 1 ? 1 : surface->depth));
        // GL's default minifying filter expects a full mip chain, and a texture without one would
        // not sample properly, so the settings are given at once.
        if (target == GL_TEXTURE_2D)
        {
            BindTextureUnit(record->glName, target, 0, -1);
            GLSamplerSettings settings{0, 1, 1, 1, 0, 0.0f, mips > 1, -1};
            m_GL.ApplySamplerSettings(target, settings, 0);
        }
    }
    else if (surface->renderbuffer == 0)
        surface->renderbuffer = m_GL.CreateRenderbuffer(surface->samples, surface->format, surface->width, surface->height);
    return true;
}

bool GfxDeviceGLES::CreateDepthSurfacePlatform(RenderSurfaceBase* base, int depthFormat)
{
    RenderSurfaceGLES* surface = AsGLES(base);
    surface->format = kDepthFormats[depthFormat >= 0 && depthFormat < 3 ? depthFormat : 0];
    const GraphicsCaps& caps = GraphicsCapsInstance();
    PrepareSurfaceRecord(*surface, caps);
    // With no storage wanted the surface still succeeds, having only its format and share count.
    if ((surface->flags & kSurfaceNoStorage) != 0 || surface->format == 0)
        return true;
    TextureRecordGLES* record = surface->textureID != 0 ? GetOrCreateTextureRecord(surface->textureID) : nullptr;
    if (record != nullptr)
    {
        if (record->glName == 0)
            record->glName = m_GL.GenTextureName();
        record->target = GL_TEXTURE_2D;
        record->format = surface->format;
        record->width = uint32_t(surface->width);
        record->height = uint32_t(surface->height);
        record->mipCount = uint32_t(m_GL.AllocateTexture(record->glName, GL_TEXTURE_2D, surface->format, 1, surface->width, surface->height, 1));
        // Makes shader lookups return the result of comparing the reference with the stored depth,
        // passing when it is less or equal.
        if ((surface->flags & kSurfaceShadowMap) != 0 && surface->samples < 2)
        {
            BindTextureUnit(record->glName, GL_TEXTURE_2D, 0, -1);
            m_GL.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            m_GL.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        return true;
    }
    if (surface->renderbuffer == 0)
        surface->renderbuffer = m_GL.CreateRenderbuffer(surface->samples, surface->format, surface->width, surface->height);
    // Where depth and stencil cannot share one renderbuffer, the stencil part gets its own with
    // the same samples and size.
    if (surface->stencilRenderbuffer == 0 && !caps.gles.hasPackedDepthStencil && IsStencilGfxFormat(surface->format))
        surface->stencilRenderbuffer = m_GL.CreateRenderbuffer(surface->samples, kFormatStencil8, surface->width, surface->height);
    return true;
}

void GfxDeviceGLES::AliasRenderSurfacePlatform(RenderSurfaceBase* base, int32_t newTextureID)
{
    RenderSurfaceGLES* surface = AsGLES(base);
    // The count is allocated as a plain int32_t and used as an atomic, which relies on both having
    // the same size and layout.
    if (surface->refCount != nullptr)
        reinterpret_cast<std::atomic<int32_t>*>(surface->refCount)->fetch_add(1);
    if (newTextureID == 0)
        return;
    // The record found under the new ID is copied to the surface's own ID. Both records then name
    // one GL texture but are freed separately, and later changes to one do not reach the other.
    if (const TextureRecordGLES* record = FindTextureRecord(newTextureID))
    {
        void* block = VELMO_MALLOC_ALIGNED(kMemGfxDevice, sizeof(TextureRecordGLES), 16);
        TextureIdMap::Assign(surface->textureID, new (block) TextureRecordGLES(*record));
    }
}

void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase* base)
{
    RenderSurfaceGLES* surface = AsGLES(base);
    // The framebuffer manager is told while the surface and its GL objects still exist, and only
    // when a context is current.
    if (m_ContextTable != nullptr && m_ContextTable->current != nullptr)
        GetCurrentFramebufferManager().OnSurfaceDestroyed(surface, *m_ContextTable);
    // fetch_sub returns the value before the subtraction: a count of 2 leaves 1, so the storage
    // stays. A surface without a count is treated as the last owner.
    const int32_t left = surface->refCount != nullptr ? reinterpret_cast<std::atomic<int32_t>*>(surface->refCount)->fetch_sub(1) - 1 : 0;
    if (left <= 0)
    {
        if (surface->refCount != nullptr)
            VELMO_DELETE(surface->refCount, kMemGfxDevice);
        surface->refCount = nullptr;
        if (surface->vrStorage)
        {
            // The VR device's texture outlives the surface (its library frees it); only the record goes.
            if (const auto release = GetGfxDeviceHooks().releaseVRSurfaceTexture)
                release(surface);
            surface->vrStorage = false;
            if (surface->textureID != 0)
                UnregisterNativeTexture(surface->textureID);
        }
        else if (surface->textureID != 0)
            DeleteTexture(surface->textureID);
        m_GL.DeleteRenderbuffer(surface->renderbuffer);
        m_GL.DeleteRenderbuffer(surface->stencilRenderbuffer);
        surface->renderbuffer = surface->stencilRenderbuffer = 0;
        return;
    }
    // Other aliases still use the GL objects, so only this surface's record goes; the texture and
    // renderbuffers stay.
    if (surface->textureID != 0)
        UnregisterNativeTexture(surface->textureID);
}

bool GfxDeviceGLES::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (rgba32 == nullptr || width < 1 || height < 1)
        return false;
    // Wraps the caller's memory, which must hold width * height * 4 bytes. GL reads upwards, so
    // the bottom row comes first.
    ImageReference image(width, height, width * 4, kTexFormatRGBA32, rgba32);
    return ReadbackImage(image, left, bottom, width, height, 0, 0);
}

bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    // An invalid image format counts as 0 bytes a pixel and is refused with the bad sizes. The
    // position checks subtract rather than add, so a large destX or destY cannot overflow.
    const int pixelBytes = IsValidImageFormat(image.format) ? GetBytesPerPixel(image.format) : 0;
    if (!image.HasPixels() || pixelBytes == 0 || width < 1 || height < 1 || destX < 0 || destY < 0 || destX > image.width - width ||
        destY > image.height - height || image.rowBytes < image.width * pixelBytes)
    {
        VELMO_LOG_ERROR_FORMAT("ReadbackImage refused: %dx%d at %d,%d does not fit a %dx%d image of format %d", width, height, destX, destY,
                               image.width, image.height, image.format);
        return false;
    }
    FramebufferManagerGLES& manager = GetCurrentFramebufferManager();
    // The targets set last may not be bound yet; without this the pixels would come from the
    // previous ones.
    manager.ApplyPending();
    const FramebufferHandleGLES previousRead = m_GL.GetBoundFramebuffer(kGLReadFramebufferSlot);
    FramebufferHandleGLES readFrom = manager.CurrentFramebuffer();
    // GL cannot read pixels from a multisampled framebuffer. When a resolve is made, readFrom is
    // switched to the temporary; otherwise it stays the current framebuffer.
    RenderSurfaceHandle resolved = ResolveCurrentIntoTemporary(readFrom);
    m_GL.BindFramebuffer(kGLReadFramebufferSlot, readFrom);
    m_GL.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ImageReference destination = image.SubRect(destX, destY, width, height);
    if (image.format == kTexFormatRGBA32)
    {
        // One call works only when the rows follow each other directly. A 100 pixel wide part of a
        // 256 wide image has rows of 1024 bytes instead of 400, so it is read row by row and the
        // pixels beside it stay untouched.
        if (destination.rowBytes == width * 4 || height == 1)
            m_GL.gl.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, destination.pixels);
        else
            for (int row = 0; row < height; ++row)
                m_GL.gl.glReadPixels(left, bottom + row, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, destination.RowPointer(row));
    }
    else
    {
        // Other image formats are read as RGBA8 into a temporary and converted by the image blitter.
        std::vector<uint8_t> temporary(size_t(width) * size_t(height) * 4);
        m_GL.gl.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, temporary.data());
        const ImageReference read(width, height, width * 4, kTexFormatRGBA32, temporary.data());
        BlitImageFrom(destination, read, kImageBlitCopy);
    }
    // The old read binding comes back before the temporary is destroyed, so that its framebuffer
    // is no longer bound by then.
    m_GL.BindFramebuffer(kGLReadFramebufferSlot, previousRead);
    if (resolved != nullptr)
        DestroyRenderSurface(resolved);
    return true;
}

// Resolves the current multisampled colour target into a new surface, which the caller has to
// destroy. Null means no resolve was needed or possible, and readFrom is then unchanged.
RenderSurfaceHandle GfxDeviceGLES::ResolveCurrentIntoTemporary(FramebufferHandleGLES& readFrom)
{
    FramebufferManagerGLES& manager = GetCurrentFramebufferManager();
    const RenderTargetSetup& current = manager.CurrentSetup();
    RenderSurfaceBase* source = current.colorCount > 0 ? current.color[0] : nullptr;
    // Only multisampled renderbuffers are resolved here; back buffers are left to be read as they
    // are.
    if (source == nullptr || source->samples <= 1 || source->backBuffer || AsGLES(source)->renderbuffer == 0 ||
        !GraphicsCapsInstance().gles.hasBlitFramebuffer)
        return nullptr;
    // The render-texture format whose linear or sRGB form is the target's.
    int renderFormat = -1;
    // The surface stores a graphics format, but creation takes a render-texture format, so the
    // table is searched backwards. The first match wins, with the linear form preferred when both
    // are equal.
    uint32_t flags = 0;
    for (int i = 0; i < 26 && renderFormat < 0; ++i)
        if (TranslationTablesGLES::RenderTextureColorFormat(i, false) == source->format ||
            TranslationTablesGLES::RenderTextureColorFormat(i, true) == source->format)
        {
            renderFormat = i;
            flags = TranslationTablesGLES::RenderTextureColorFormat(i, false) == source->format ? 0u : uint32_t(kSurfaceSRGB);
        }
    if (renderFormat < 0)
        return nullptr;
    RenderSurfaceHandle temporary = CreateRenderColorSurface(CreateTextureID(), source->width, source->height, 1, 1, 2, renderFormat, flags);
    if (temporary == nullptr)
        return nullptr;
    const FramebufferHandleGLES destination = manager.GetFramebufferForColorSurface(temporary);
    // A resolving blit may not scale or shift, so the whole surface is resolved at its own size
    // and the callers then read their rectangle from it.
    const GLRectInt whole = {0, 0, source->width, source->height};
    m_GL.BlitFramebuffer(manager.CurrentFramebuffer(), 3, destination, destination, whole, whole, 0);
    // The blit works through other framebuffer bindings, so the current setup is put back before
    // anything draws again.
    manager.MakeCurrent(2);
    readFrom = destination;
    return temporary;
}

// Copies a rectangle of the current colour target to the lower left corner of a texture. A
// single-sampled target is copied directly; a multisampled one is resolved first, either straight
// into the texture or through a temporary.
void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height)
{
    // A back buffer has no texture of its own to copy into.
    if (color == nullptr || color->backBuffer || width < 1 || height < 1)
        return;
    const TextureRecordGLES* record = FindTextureRecord(color->textureID);
    if (record == nullptr || record->glName == 0)
        return;
    FramebufferManagerGLES& manager = GetCurrentFramebufferManager();
    // Needed before CurrentSetup is read, so that the source is the target set last.
    manager.ApplyPending();
    const RenderTargetSetup& current = manager.CurrentSetup();
    const RenderSurfaceBase* source = current.colorCount > 0 ? current.color[0] : nullptr;
    // Saved so that the paths that change the read binding can put it back for the code that set
    // it.
    const FramebufferHandleGLES previousRead = m_GL.GetBoundFramebuffer(kGLReadFramebufferSlot);
    const bool multisampled = source != nullptr && source->samples > 1 && AsGLES(source)->renderbuffer != 0;
    if (multisampled)
    {
        // A multisampled target cannot be copied from: it is resolved into the texture by a blit of
        // the same size, which GL allows only between equal formats.
        if (!GraphicsCapsInstance().gles.hasBlitFramebuffer)
        {
            VELMO_LOG_WARNING_FORMAT("GrabIntoRenderTexture: cannot resolve a multisampled target of format %u into format %u", source->format,
                                     color->format);
            return;
        }
        if (source->format != color->format)
        {
            // Resolved into a temporary of the target's own format, which is then copied from.
            FramebufferHandleGLES readFrom;
            RenderSurfaceHandle resolved = ResolveCurrentIntoTemporary(readFrom);
            if (resolved == nullptr)
                return;
            // The copy reads from the read framebuffer and writes to the texture bound to
            // GL_TEXTURE_2D, so both bindings must be in place first.
            m_GL.BindFramebuffer(kGLReadFramebufferSlot, readFrom);
            BindTextureUnit(record->glName, GL_TEXTURE_2D, 0, -1);
            m_GL.gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
            // GL reports a format pair it cannot copy only through its error flag. Reading the
            // flag also clears it, so the error does not show up at some later check.
            if (m_GL.gl.glGetError() != GL_NO_ERROR)
                VELMO_LOG_WARNING_FORMAT("GrabIntoRenderTexture: a target of format %u cannot be copied into format %u", source->format,
                                         color->format);
            m_GL.BindFramebuffer(kGLReadFramebufferSlot, previousRead);
            DestroyRenderSurface(resolved);
            return;
        }
        const FramebufferHandleGLES destination = manager.GetFramebufferForColorSurface(color);
        // Both rectangles have the same size and differ only in position: the grabbed area moves
        // to 0, 0.
        const GLRectInt from = {x, y, width, height};
        const GLRectInt to = {0, 0, width, height};
        m_GL.BlitFramebuffer(manager.CurrentFramebuffer(), 3, destination, destination, from, to, 0);
        manager.MakeCurrent(2);
        m_GL.BindFramebuffer(kGLReadFramebufferSlot, previousRead);
        return;
    }
    m_GL.BindFramebuffer(kGLReadFramebufferSlot, manager.CurrentFramebuffer());
    BindTextureUnit(record->glName, GL_TEXTURE_2D, 0, -1);
    // Only the copied rectangle changes; texels outside it keep their contents, and so do the
    // other mips.
    m_GL.gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    m_GL.BindFramebuffer(kGLReadFramebufferSlot, previousRead);
}
