/*
 * Turns one system's GI data into a CPU-filled texture and works out where on the screen it goes.
 * GetSystemDebugTexture takes its dimensions from GetSystemDebugTextureSize, gathers four bytes a
 * texel from the lit points, the albedo or emissive bytes or the system's part of its atlas, and
 * writes them into a texture from BuildSystemTexture. The kind number selects the source, the size
 * rule and the counter in the key, so the kind tests of these functions have to agree.
 * ComputeGIDebugLayout is plain arithmetic and touches none of that data.
 */
#include "Runtime/GI/Enlighten/GIDebugTextures.h"
#include <algorithm>
#include <cmath>
#include <vector>
#include "Platform/GIKit/GeoAllocator.h"
#include "Platform/GIKit/GpuTexture.h"
#include "Platform/GIKit/InputWorkspaceDebug.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/SystemTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/LightmapSettings.h"

namespace
{
// Goes in two steps, because the data store is keyed by the radiosity hash and not by the system's
// identifier: the scene mapping turns the identifier into an index, and that entry holds the hash.
// The result points into the manager's own store, so the caller must not free it; null when either
// step finds nothing.
RadiosityData* DataOf(EnlightenRuntimeManager& manager, const Hash128& systemId)
{
    LightmapSettings* settings = LightmapSettings::Instance();
    const int32_t index = settings != nullptr ? settings->GetEnlightenSceneMapping().FindSystem(systemId) : -1;
    if (index < 0)
        return nullptr;
    const Hash128 radiosity = settings->GetEnlightenSceneMapping().Systems()[size_t(index)].radiositySystemHash;
    const auto found = manager.GetDataStore().Systems().find(radiosity);
    return found != manager.GetDataStore().Systems().end() ? &found->second : nullptr;
}
} // namespace

GIDebugLayout ComputeGIDebugLayout(int32_t screenWidth, int32_t screenHeight, int32_t textureWidth, int32_t textureHeight, float scale)
{
    GIDebugLayout layout;
    int32_t width = textureWidth, height = textureHeight;
    // A scale of 0 or less keeps the texture's own size. The width test also keeps the aspect's
    // division off zero.
    if (scale > 0.0f && textureWidth > 0)
    {
        const float aspect = float(textureHeight) / float(textureWidth);
        // For a 1000 by 500 screen, scale 0.5 and a 64 by 32 texture, h1 is 245 and h2 is 247 (0.5
        // times a width of 495). The smaller, 245, fits both ways and gives a width of 490.
        const int32_t h1 = int32_t((float(screenHeight) - 10.0f + 0.5f) * scale);
        const int32_t h2 = int32_t(aspect * float(int32_t((float(screenWidth) - 10.0f + 0.5f) * scale)));
        height = std::min(h1, h2);
        // A texture of height 0 has aspect 0 and gets width 0 instead of a division by zero.
        width = aspect > 0.0f ? int32_t(float(height) / aspect) : 0;
    }
    layout.frame = GIDebugRect{4, 4, width + 2, height + 2};
    layout.texture = GIDebugRect{5, 5, width, height};
    return layout;
}

bool GetSystemDebugTextureSize(EnlightenRuntimeManager& manager, const Hash128& systemId, int32_t kind, int32_t& width, int32_t& height)
{
    const RadiosityData* data = DataOf(manager, systemId);
    if (data == nullptr || data->radiosityCore == nullptr)
        return false;
    // Kinds 1 and 2 have the size of the core's input texture, 3 and 4 that of its output, and 7 a
    // nearly square grid for its points. Every other kind has no size, which makes
    // GetSystemDebugTexture return null for it.
    if (kind == 1 || kind == 2)
        Enlighten::GetTextureSize(data->radiosityCore, 1, width, height);
    else if (kind == 3 || kind == 4)
    {
        width = data->radiosityCore->OutputWidth();
        height = data->radiosityCore->OutputHeight();
    }
    else if (kind == 7)
    {
        const int32_t n = Enlighten::GetNumberOfPointsInInputWorkspace(data->inputWorkspace);
        if (n <= 0)
            return false;
        width = std::max(1, int32_t(std::sqrt(double(n))));
        // The extra row makes room for the remainder: 10 points give width 3 and height 4, so 12
        // texels. An exact square such as 9 also gets 3 by 4, with the last row left over.
        height = int32_t(n / width + 1);
    }
    else
        return false;
    // Sizes of kinds 1 to 4 come from the core: a texture of them is allocated and filled.
    return width > 0 && height > 0 && GIOutputSizeInLimits(width, height);
}

bool GetInputWorkspaceLitPoints(EnlightenRuntimeManager& manager, const Hash128& systemId, dynamic_array<GIDebugLitPoint>& points)
{
    const RadiosityData* data = DataOf(manager, systemId);
    HLRTManager* kit = manager.GetUpdateManager();
    if (data == nullptr || data->inputWorkspace == nullptr || kit == nullptr)
        return false;
    Enlighten::InputLightingBuffer* lighting = nullptr;
    kit->CopyInputLightingBuffer(Geo::GeoGuid::FromBytes(systemId.u64), &lighting);
    // The copy has to be complete before lighting is read in the loop below.
    kit->FlushAndWait();
    const int32_t n = Enlighten::GetNumberOfPointsInInputWorkspace(data->inputWorkspace);
    for (int32_t i = 0; i < n; ++i)
    {
        Enlighten::InputWorkspaceDebugPoint point;
        Enlighten::InputWorkspaceLitDebugPoint lit;
        // A point that cannot be read is skipped, so an index into the list can differ from the
        // point's index in the workspace. Points are appended; what the list already held stays.
        if (!Enlighten::GetInputWorkspaceDebugPoint(data->inputWorkspace, i, point))
            continue;
        Enlighten::GetInputWorkspaceLitDebugPoint(data->inputWorkspace, lighting, i, lit);
        GIDebugLitPoint record;
        // For example 0x12345678 becomes 0x01345678.
        record.word = (point.word & 0xFFFFFFu) | 0x01000000u;
        // Only three components are copied; the fourth keeps its initial 1.
        std::copy(lit.colour, lit.colour + 3, record.colour);
        std::copy(point.position, point.position + 3, record.position);
        points.push_back(record);
    }
    // The copied buffer is released here, after the last read of it, on the one path that
    // requested it.
    Geo::GeoAlignedFree(lighting, "Runtime/GI/Enlighten/EnlightenRuntimeManager", __LINE__, "inputBuffer");
    return true;
}

Hash128 GetSystemDebugTextureKey(const EnlightenRuntimeManager& manager, const Hash128& systemId, int32_t kind)
{
    Hash128 key = systemId;
    // The key is both seed and result, so each call mixes its value into what came before. The
    // same system and kind give the same key until the counter mixed in below changes.
    ComputeSpookyHash128(&kind, sizeof(kind), key);
    if (kind == 1 || kind == 2)
    {
        const int32_t counter = manager.GetAlbedoUpdateCounter();
        ComputeSpookyHash128(&counter, sizeof(counter), key);
    }
    else if (kind == 3 || kind == 4 || kind == 7)
    {
        const int32_t counter = manager.GetOutputTextureUpdateCounter();
        ComputeSpookyHash128(&counter, sizeof(counter), key);
    }
    // A kind outside both groups gets a key that depends on the system and kind alone.
    return key;
}

// The new texture is the caller's to delete, as RefreshDebugTexture does before it asks for the
// next one.
Texture2D* GetSystemDebugTexture(EnlightenRuntimeManager& manager, const Hash128& systemId, int32_t kind)
{
    int32_t w = 0, h = 0;
    RadiosityData* data = DataOf(manager, systemId);
    if (data == nullptr || !GetSystemDebugTextureSize(manager, systemId, kind, w, h))
        return nullptr;
    // Zero-filled, so texels without a source stay zero: those after the last lit point and those
    // beyond the atlas edge.
    std::vector<uint8_t> texels(size_t(w) * size_t(h) * 4, 0);
    bool rgb9e5 = false;
    if (kind == 7)
    {
        dynamic_array<GIDebugLitPoint> points(kMemTempAlloc);
        if (!GetInputWorkspaceLitPoints(manager, systemId, points))
            return nullptr;
        // Stops at the shorter of the two: 10 points in a 3 by 4 texture leave the last two texels
        // at zero.
        for (size_t i = 0; i < points.size() && i * 4 < texels.size(); ++i)
        {
            const ColorRGBA32 packed = PackColorToRGBA32(ColorRGBAf(points[i].colour[0], points[i].colour[1], points[i].colour[2], 1.0f));
            texels[i * 4 + 0] = packed.r;
            texels[i * 4 + 1] = packed.g;
            texels[i * 4 + 2] = packed.b;
            texels[i * 4 + 3] = packed.a;
        }
    }
    else if (kind == 1 || kind == 2)
    {
        // The copy below reads width times height times 4 bytes, so the size worked out for kinds
        // 1 and 2 has to be that of these stored buffers.
        const uint8_t* source = kind == 1 ? data->albedoTextureData : data->emissiveTextureData;
        if (source == nullptr)
            return nullptr;
        std::copy(source, source + texels.size(), texels.begin());
    }
    else
    {
        // The system's rectangle of its atlas texture, clipped to the atlas.
        const auto system = manager.GetAddedSystems().find(systemId);
        LightmapSettings* settings = LightmapSettings::Instance();
        const int32_t index = settings != nullptr ? settings->GetEnlightenSceneMapping().FindSystem(systemId) : -1;
        // The system must be known in two places: the manager gives the atlas record with the
        // pixels, and the scene mapping gives the offsets within it.
        if (system == manager.GetAddedSystems().end() || system->second->GetAtlas() == nullptr || index < 0)
            return nullptr;
        const EnlightenSystemInformation& info = settings->GetEnlightenSceneMapping().Systems()[size_t(index)];
        const EnlightenSystemAtlasInformation* atlas = settings->GetEnlightenSceneMapping().GetAtlasOfSystem(&info);
        AtlasTextureRecord* record = system->second->GetAtlas();
        const uint8_t* pixels = record->pixels[kind == 3 ? 0 : 1];
        if (atlas == nullptr || pixels == nullptr || info.atlasOffsetX < 0 || info.atlasOffsetY < 0)
            return nullptr;
        rgb9e5 = kind == 3 && GetRealtimeLightmapFormat() == 22;
        // Held while the rows are copied and released at the end of this branch, before the
        // texture is built.
        std::lock_guard<std::mutex> lock(record->pixelsLock);
        const int32_t size = atlas->atlasSize;
        // With an atlas size of 256, offset (32, 16) and a system 64 wide, texel (2, 1) is read
        // from byte (17 * 256 + 34) * 4 = 17544 and written to byte (64 + 2) * 4 = 264. The second
        // condition of each loop stops at the atlas edge.
        for (int32_t y = 0; y < h && info.atlasOffsetY + y < size; ++y)
            for (int32_t x = 0; x < w && info.atlasOffsetX + x < size; ++x)
                std::copy_n(pixels + (size_t(info.atlasOffsetY + y) * size_t(size) + size_t(info.atlasOffsetX + x)) * 4, 4,
                            texels.begin() + long((size_t(y) * size_t(w) + size_t(x)) * 4));
    }
    // Built only once the texels are complete, so the returns above leave no texture behind.
    Texture2D* texture = BuildSystemTexture(w, h, kind);
    if (texture == nullptr)
        return nullptr;
    // The words can be copied as they are only when the texture really got the packed format;
    // otherwise the next branch decodes them.
    if (rgb9e5 && texture->GetFormat() == 22)
    {
        ImageReference image;
        if (texture->GetWritableImage(image, 0, 0))
            std::copy(texels.begin(), texels.end(), image.pixels);
    }
    else if (rgb9e5)
    {
        // The atlas holds RGB9e5 words; the debug texture takes them as floats.
        std::vector<ColorRGBAf> colours(size_t(w) * size_t(h));
        for (size_t i = 0; i < colours.size(); ++i)
        {
            // Copied byte by byte, as the vector holds bytes and not aligned 32-bit words.
            uint32_t word;
            std::copy_n(texels.begin() + long(i * 4), 4, reinterpret_cast<uint8_t*>(&word));
            Enlighten::DecodeRGB9E5(word, colours[i].r, colours[i].g, colours[i].b);
            // RGB9e5 stores no alpha, so the texel is made opaque.
            colours[i].a = 1.0f;
        }
        texture->SetPixels(0, 0, w, h, int32_t(colours.size()), colours.data(), 0, 0);
    }
    else
    {
        ImageReference image;
        if (texture->GetWritableImage(image, 0, 0))
            std::copy(texels.begin(), texels.end(), image.pixels);
    }
    texture->Apply(false, false);
    return texture;
}
