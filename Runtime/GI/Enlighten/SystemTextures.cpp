/*
 * Makes and destroys the textures of GI and the records that hold the atlas ones.
 * BuildSystemTexture looks up a type's suffix, format and sampling in KindOf, then creates, names,
 * clears and configures the texture before uploading it. ReleaseAtlasTextures destroys a record's
 * textures once its reference count is down to 0; AtlasTextureRecord::Free is a separate step that
 * gives back the record's own memory.
 */
#include "Runtime/GI/Enlighten/SystemTextures.h"
#include <cstring>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GI/Enlighten/AtlasTextureRecord.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
struct SystemTextureKind
{
    const char* suffix;
    int32_t format;
    int32_t usage;
    int32_t colorSpace;  // 1 sRGB, 0 linear
    bool point;
};

SystemTextureKind KindOf(int32_t type)
{
    // Matters for type 3 alone: with support for the format it becomes format 22 with usage 0,
    // otherwise format 4 with usage 2.
    const bool rgb9e5 = GraphicsCapsInstance().supportsTextureFormat[kTexFormatRGB9e5Float];
    switch (type)
    {
    case 0: return {" Charting", 4, 0, 1, true};
    case 1: return {" Albedo", 4, 0, 1, true};
    case 2: return {" Emissive RGBM", 4, 2, 0, true};
    case 3: return rgb9e5 ? SystemTextureKind{" Irradiance RGB9e5", 22, 0, 0, false} : SystemTextureKind{" Irradiance RGBM", 4, 2, 0, false};
    case 4: return {" Directionality RGBM", 4, 2, 0, false};
    case 5: return {" Baked", 4, 2, 1, false};
    case 6: return {" Baked Dir", 4, 0, 1, false};
    case 7: return {" Input Workspace", 4, 0, 1, true};
    case 9: return {" Baked Albedo", 5, 0, 1, true};
    case 10: return {" Baked Emissive", 5, 0, 1, true};
    case 11: return {" Baked Charting", 4, 0, 1, true};
    case 12: return {" Baked Texel Validity", 4, 0, 1, true};
    // Type 8 and other unlisted values end here; the error is logged, yet a usable kind is
    // returned and the texture is still built.
    default:
        VELMO_LOG_ERROR("Explicitly handle all the GI texture types in BuildSystemTexture.");
        return {"", 4, 0, 1, false};
    }
}
} // namespace

AtlasTextureRecord* AtlasTextureRecord::Create()
{
    void* memory = AllocateWithLabel(sizeof(AtlasTextureRecord), 16, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) AtlasTextureRecord() : nullptr;
}

void AtlasTextureRecord::Free(AtlasTextureRecord* record)
{
    if (record == nullptr)
        return;
    record->~AtlasTextureRecord();
    FreeWithLabel(record, kMemGI);
}

int32_t AtlasOutputFormat(int32_t output, int32_t realtimeLightmapFormat)
{
    return output == 0 ? realtimeLightmapFormat : int32_t(kTexFormatRGBA32);
}

Texture2D* BuildSystemTexture(int32_t width, int32_t height, int32_t type)
{
    const SystemTextureKind kind = KindOf(type);
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    if (texture == nullptr)
        return nullptr;
    texture->ApplyHideFlags(61);
    char name[96];
    std::snprintf(name, sizeof(name), "Velmo GI (%dx%d)%s", width, height, kind.suffix);
    texture->SetObjectName(name);
    if (!texture->InitTexture(width, height, kind.format, 0, 1, 1, 0))
    {
        // The object is already registered, so it is deleted here rather than just dropped.
        DeleteObjectNow(texture);
        return nullptr;
    }
    ImageReference pixels;
    // Rows are cleared one by one through RowPointer, at four bytes a texel; a kind with narrower
    // texels would make this write past the row.
    if (texture->GetWritableImage(pixels, 0, 0))
        for (int32_t y = 0; y < pixels.height; ++y)
            std::memset(pixels.RowPointer(y), 0, size_t(pixels.width) * 4);
    texture->AssignUsageMode(kind.usage);
    texture->SetStoredColorSpace(kind.colorSpace);
    texture->AssignWrapMode(1);
    if (kind.point)
        texture->AssignFilterMode(0);
    // Comes last so that the cleared pixels and the settings above are in place when the texture
    // is uploaded.
    texture->Apply(false, false);
    return texture;
}

void ReleaseAtlasTextures(AtlasTextureRecord& record)
{
    if (record.references.load(std::memory_order_acquire) > 0)
    {
        VELMO_LOG_ERROR("Attempting to release atlas texture that is in use. Cannot release texture.");
        return;
    }
    for (int32_t& id : record.textureIDs)
    {
        if (Object* texture = ResolveTyped(id, false, Texture2D::GetTypeRecordStatic()))
            DeleteObjectNow(texture);
        // Zeroed even when nothing resolved, so the record keeps no identifier of a destroyed
        // texture.
        id = 0;
    }
}
