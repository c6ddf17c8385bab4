// The manager's realtime lightmap atlases: records made by the first system output of an atlas, the
// texel address of each system's rectangle, and the registration with the lightmap settings.
#include <cstring>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/SystemTextures.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/LightmapSettings.h"

namespace
{
// Id 0 stands for no texture. Callers test the result for null, because a stored id can outlive
// the texture it named.
Texture2D* TextureOf(int32_t id)
{
    return id != 0 ? static_cast<Texture2D*>(ResolveTyped(id, false, Texture2D::GetTypeRecordStatic())) : nullptr;
}

// The texture's CPU pixels, made unique once while no upload shares them.
uint8_t* WritablePixels(Texture2D& texture)
{
    ImageReference image;
    return texture.GetWritableImage(image, 0, 0) ? image.pixels : nullptr;
}

// Returns true when the slot had no live texture and a build was tried, even if that build failed.
// A failed build leaves id 0 and null pixels, so the next call for the slot tries again.
bool EnsureTexture(AtlasTextureRecord& record, int32_t slot, int32_t size, int32_t type)
{
    if (TextureOf(record.textureIDs[slot]) != nullptr)
        return false;
    Texture2D* texture = BuildSystemTexture(size, size, type);
    record.textureIDs[slot] = texture != nullptr ? texture->GetInstanceID() : 0;
    record.pixels[slot] = texture != nullptr ? WritablePixels(*texture) : nullptr;
    return true;
}

// Copies the system's normal texture into its rectangle of the atlas normals, clipped to the atlas.
void CopyNormals(AtlasTextureRecord& record, const Geo::GeoRGBXTexture* normals, int32_t atlasSize, int32_t x0, int32_t y0)
{
    uint8_t* pixels = record.pixels[AtlasTextureRecord::kNormals];
    if (normals == nullptr || pixels == nullptr || normals->GetTexels() == nullptr)
        return;
    // Only the far edges are clipped here, so the caller must pass offsets inside the atlas. With
    // an atlas of 512 and x0 of 500, a texture 32 wide is cut to 12 texels a row.
    const int32_t w = std::min(normals->GetWidth(), atlasSize - x0);
    const int32_t h = std::min(normals->GetHeight(), atlasSize - y0);
    // RefreshOutputs holds this same lock while it uploads, so the copy and an upload cannot
    // overlap.
    std::lock_guard<std::mutex> lock(record.pixelsLock);
    // Target rows step by the atlas width, source rows by the texture's full width even when
    // clipped. For an atlas of 512 with x0 16 and y0 2, row 1 starts at byte (3 * 512 + 16) * 4 =
    // 6208.
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(pixels + (size_t(y0 + y) * size_t(atlasSize) + size_t(x0)) * 4, normals->GetTexels() + size_t(y) * size_t(normals->GetWidth()),
                    size_t(std::max(0, w)) * 4);
}
} // namespace

// The pitch is that of the whole atlas, since a system writes into a rectangle of it: an atlas of
// 512 gives 2048 bytes. It is 0 when the system has no usable atlas.
int32_t EnlightenRuntimeManager::GetSystemOutputRowPitch(const Hash128& systemId, int32_t) const
{
    LightmapSettings* settings = LightmapSettings::Instance();
    if (settings == nullptr)
        return 0;
    const EnlightenSystemAtlasInformation* atlas = settings->GetEnlightenSceneMapping().FindAtlasOfSystem(systemId);
    // RGBA32 and RGB9e5 both take 4 bytes a texel.
    return atlas != nullptr && atlas->atlasSize > 0 ? atlas->atlasSize * 4 : 0;
}

// Besides finding the address, this attaches the atlas record to the system and builds its
// textures on first use. AddSystem depends on that and reads the system's atlas only after this
// call.
uint8_t* EnlightenRuntimeManager::GetSystemOutputTexels(const Hash128& systemId, AtlasedSystem* system, int32_t output, int32_t width,
                                                        int32_t height)
{
    LightmapSettings* settings = LightmapSettings::Instance();
    EnlightenSceneMapping* mapping = settings != nullptr ? &settings->GetEnlightenSceneMapping() : nullptr;
    const int32_t index = mapping != nullptr ? mapping->FindSystem(systemId) : -1;
    const EnlightenSystemInformation* info = index >= 0 ? &mapping->Systems()[size_t(index)] : nullptr;
    const EnlightenSystemAtlasInformation* atlas = mapping != nullptr ? mapping->GetAtlasOfSystem(info) : nullptr;
    if (info == nullptr || atlas == nullptr || atlas->atlasSize <= 0)
    {
        // The system must not keep a record from an earlier mapping that no longer gives it an
        // atlas.
        if (system != nullptr)
            system->SetAtlas(nullptr);
        return nullptr;
    }
    // The lookup inserts a null entry for a new hash, and record refers to that entry, so
    // assigning it below fills the map.
    AtlasTextureRecord*& record = m_AtlasTextures[atlas->atlasHash];
    if (record != nullptr)
        record->references.fetch_add(1, std::memory_order_acq_rel);
    else if ((record = AtlasTextureRecord::Create()) == nullptr)
    {
        // The null entry has to go: the loops over m_AtlasTextures dereference each record without
        // a test.
        m_AtlasTextures.erase(atlas->atlasHash);
        return nullptr;
    }
    if (system != nullptr)
        system->SetAtlas(record);
    const int32_t size = atlas->atlasSize;
    if (EnsureTexture(*record, output, size, output == 0 ? 3 : 4))
    {
        // A new texture is marked for upload but not valid, so IsGIOutputReady keeps answering
        // false until valid is set for this slot.
        record->changed[output].store(true, std::memory_order_release);
        record->valid[output].store(false, std::memory_order_release);
    }
    if (output == 1)
    {
        // The normals come with output 1 and are filled from the data store, not by a solve, which
        // is why they are marked valid at once.
        EnsureTexture(*record, AtlasTextureRecord::kNormals, size, 4);
        const auto data = m_DataStore.Systems().find(info->radiositySystemHash);
        // CopyNormals clips just the right and bottom edges, so offsets that are negative or past
        // the atlas are refused before it is called.
        if (data != m_DataStore.Systems().end() && info->atlasOffsetX >= 0 && info->atlasOffsetY >= 0 && info->atlasOffsetX < size &&
            info->atlasOffsetY < size)
            CopyNormals(*record, data->second.normalTexture, size, info->atlasOffsetX, info->atlasOffsetY);
        record->changed[AtlasTextureRecord::kNormals].store(true, std::memory_order_release);
        record->valid[AtlasTextureRecord::kNormals].store(true, std::memory_order_release);
    }
    uint8_t* pixels = record->pixels[output];
    // The mapping is outside data: a rectangle that does not lie inside the atlas gets no output.
    const int64_t x = info->atlasOffsetX, y = info->atlasOffsetY;
    // The sums are made in 64 bits so that large offsets cannot wrap. In an atlas of 512, x 480
    // with width 32 ends at 512 and passes, while x 481 is refused.
    if (pixels == nullptr || x < 0 || y < 0 || width < 0 || height < 0 || x + width > size || y + height > size)
        return nullptr;
    // For an atlas of 512, x 16 and y 2 this is 2 * 512 * 4 + 16 * 4 = 4160 bytes into the pixels.
    return pixels + y * int64_t(size) * 4 + x * 4;
}

// The radiosity hash leads to the identifier through m_SystemPairs, and the identifier to the
// system and its atlas. Any gap on that path, or a texture that no longer resolves, gives 0.
int32_t EnlightenRuntimeManager::GetSystemOutputTexture(const Hash128& radiosityHash, int32_t output)
{
    const HashPair* pair = m_SystemPairs.Find(radiosityHash);
    if (pair == m_SystemPairs.end() || output < 0 || output > 2)
        return 0;
    const auto system = m_AddedSystems.find(pair->second);
    if (system == m_AddedSystems.end() || system->second->GetAtlas() == nullptr)
        return 0;
    const int32_t id = system->second->GetAtlas()->textureIDs[output];
    return TextureOf(id) != nullptr ? id : 0;
}

// Each atlas pushes exactly one entry, with fallback textures where output is missing, so an
// entry's position stays equal to the atlas index.
void EnlightenRuntimeManager::RegisterRealtimeLightmaps()
{
    LightmapSettings* settings = LightmapSettings::Instance();
    if (settings == nullptr)
        return;
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    dynamic_array<LightmapTextureSet::Realtime> entries(kMemTempAlloc);
    const int32_t fallback = BuiltinTextures::DefaultTextureId(2);
    for (const EnlightenSystemAtlasInformation& atlas : mapping.SystemAtlases())
    {
        // The first system speaks for the whole atlas, since its systems share one record. The
        // index comes from the mapping and is checked before use.
        const bool inRange = atlas.firstSystemId >= 0 && size_t(atlas.firstSystemId) < mapping.Systems().size();
        const EnlightenSystemInformation* first = inRange ? &mapping.Systems()[size_t(atlas.firstSystemId)] : nullptr;
        const Hash128 radiosity = first != nullptr ? Hash128(first->radiositySystemHash) : Hash128();
        int32_t ids[3] = {0, 0, 0};
        for (int32_t k = 0; k < 3; ++k)
        {
            Texture2D* texture = TextureOf(first != nullptr ? GetSystemOutputTexture(radiosity, k) : 0);
            // GetSystemOutputTexture gives an instance id, while the table is filled with the
            // texture's own GetTextureID, the same kind of id as the fallback.
            ids[k] = texture != nullptr ? texture->GetTextureID() : fallback;
        }
        if (first == nullptr || GetSystemOutputTexture(radiosity, 0) == 0)
            VELMO_LOG_WARNING_FORMAT("GI output for inputsystem: %s (%s) is missing.",
                                     HashToHexString(first != nullptr ? Hash128(first->inputSystemHash) : Hash128()).c_str(),
                                     HashToHexString(radiosity).c_str());
        // The lightmap table binds colour and directionality; the normals stay with the atlas.
        entries.push_back(LightmapTextureSet::Realtime{ids[0], ids[1]});
    }
    settings->SetRealtimeLightmaps(entries.data(), entries.size());
}

void EnlightenRuntimeManager::ReleaseUnusedAtlases()
{
    // The hashes are gathered first, because erasing an entry inside the loop would invalidate the
    // iterator that walks the map.
    dynamic_array<Hash128> unused(kMemTempAlloc);
    for (const auto& entry : m_AtlasTextures)
        if (entry.second->references.load(std::memory_order_acquire) <= 0)
            unused.push_back(entry.first);
    for (const Hash128& hash : unused)
    {
        AtlasTextureRecord* record = m_AtlasTextures[hash];
        // The textures are released through the record, so this must come before the record is
        // freed.
        ReleaseAtlasTextures(*record);
        AtlasTextureRecord::Free(record);
        m_AtlasTextures.erase(hash);
    }
}
