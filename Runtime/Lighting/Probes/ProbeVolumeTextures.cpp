// A probe volume's textures: the builder's baked one, checked against the grid before it is used, and the two the
// manager bakes in turn, so that a refresh never overwrites the texture the previous frame drew with.
#include <cstring>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Lighting/Probes/LightProbes.h"
#include "Runtime/Lighting/Probes/ProbeVolume.h"
#include "Runtime/Lighting/Probes/ProbeVolumes.h"
#include "Runtime/Lighting/RenderSettings.h"

namespace
{
// The stored hide flags of a manager's texture: never saved, never shown, not unloaded with the scene's assets.
constexpr uint32_t kManagedTextureHideFlags = 0x3D;

Texture3D* ResolveTexture3D(int32_t instanceID)
{
    // Gives null for ID 0, for an ID that resolves to nothing and for an object of another type,
    // so callers need a single test.
    return instanceID != 0 ? dynamic_cast<Texture3D*>(PPtrBase::Resolve(instanceID)) : nullptr;
}

bool FitsGrid(const Texture3D& texture, const int32_t resolution[3])
{
    // Each cell takes four texels side by side along the width: a grid of 4 x 2 x 3 cells needs a
    // texture of 16 x 2 x 3.
    return texture.GetDataWidth() == 4 * resolution[0] && texture.GetDataHeight() == resolution[1] && texture.GetDepth() == resolution[2];
}

// What the bake writes needs four floats a texel, all of them there.
bool HoldsGridTexels(Texture3D& texture, const int32_t resolution[3])
{
    // Starting with a 64-bit factor keeps the whole product in 64 bits. A grid of 32 x 32 x 32
    // needs 131072 texels, which at four floats each is 2097152 bytes.
    const int64_t texels = int64_t(4) * resolution[0] * resolution[1] * resolution[2];
    return FitsGrid(texture, resolution) && texture.GetFormat() == kProbeVolumeTextureFormat && texture.GetTexels() != nullptr &&
           texture.GetDataSize() >= texels * int64_t(sizeof(Vector4f));
}

Texture3D* CreateVolumeTexture(const int32_t resolution[3])
{
    Texture3D* texture = static_cast<Texture3D*>(Object::Produce(Texture3D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    texture->RestoreDefaults();
    if (!ConfigureProbeVolumeTexture(*texture, resolution))
    {
        // The object is already registered at this point, so it has to be destroyed explicitly
        // when it cannot be set up.
        DestroyObjectChecked(texture, false);
        return nullptr;
    }
    texture->SetObjectName(kProbeVolumeTextureName);
    texture->ApplyHideFlags(kManagedTextureHideFlags);
    return texture;
}

// A stored texture is used when it has the grid's shape and format and its texels survived the load.
bool StoredTextureUsable(Texture3D& texture, const int32_t resolution[3])
{
    // An uploaded texture is enough here because it is only drawn with. HoldsGridTexels is
    // stricter and asks for texels in memory, since the bake writes into them.
    return FitsGrid(texture, resolution) && texture.GetFormat() == kProbeVolumeTextureFormat && (texture.GetTexels() != nullptr || texture.IsUploaded());
}
}  // namespace

bool ConfigureProbeVolumeTexture(Texture3D& texture, const int32_t resolution[3])
{
    // Sizes the texture with the same four-to-one width that FitsGrid expects; the two must change
    // together, or RefreshProbeVolumeTexture would drop and remake its textures at each call.
    if (!texture.InitTexture(4 * resolution[0], resolution[1], resolution[2], TextureFormat(kProbeVolumeTextureFormat), false))
        return false;
    GLTextureSettings& settings = texture.GetSettingsForWrite();
    settings.m_FilterMode = 1;
    settings.m_Aniso = 0;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    return true;
}

bool BakeProbeVolumeIntoTexture(const ProbeVolume& volume, const LightProbes* probes, const SphericalHarmonicsL2& ambient, Texture3D& texture)
{
    // Checked before any work, because the copy at the end writes straight into the texture's
    // memory.
    if (!HoldsGridTexels(texture, volume.resolution))
    {
        VELMO_LOG_ERROR_FORMAT("Probe Volume '%s': its texture does not hold its %d x %d x %d cells; it was not baked", volume.GetObjectName(),
                               int(volume.resolution[0]), int(volume.resolution[1]), int(volume.resolution[2]));
        return false;
    }
    // The bake goes into a temporary array, so one that fails leaves the texture's contents as
    // they were.
    dynamic_array<Vector4f> texels(kMemTempAlloc);
    // Without a probe set the bake gets null pointers, a count of 0 and the ambient light. The
    // cells are also null for a set that has probes but no cells.
    const LightProbeTetrahedraView* cells = probes != nullptr ? probes->GetTetrahedra() : nullptr;
    const SphericalHarmonicsL2* data = probes != nullptr ? probes->GetLitProbeData() : nullptr;
    const int32_t count = probes != nullptr ? probes->GetProbeCount() : 0;
    // The devices here have no SH channel-order capability: texels hold (c0 - c6, c3, c1, c2) and the shader reorders.
    if (!BakeProbeVolumeTexels(ProbeVolumeGridOf(volume), cells, data, count, ambient, ProbeVolumeBakeStartCell(volume), false, texels))
        return false;
    // The length is that of the baked array, which therefore must not exceed the four texels per
    // cell that HoldsGridTexels found room for.
    std::memcpy(texture.GetTexels(), texels.data(), texels.size() * sizeof(Vector4f));
    return true;
}

bool RefreshProbeVolumeTexture(ProbeVolume& volume, const LightProbes* probes)
{
    // Textures of another grid are dropped; missing ones are made.
    for (int32_t& id : volume.textureIDs)
    {
        // The ID is resolved afresh each time, so a texture destroyed elsewhere shows up as null
        // and is replaced below.
        Texture3D* texture = ResolveTexture3D(id);
        if (texture != nullptr && !FitsGrid(*texture, volume.resolution))
        {
            DestroyObjectChecked(texture, false);
            texture = nullptr;
        }
        if (texture == nullptr)
        {
            texture = CreateVolumeTexture(volume.resolution);
            // Written through the reference into the volume. A failed creation stores 0, which
            // resolves to null further down and makes the refresh return false.
            id = texture != nullptr ? texture->GetInstanceID() : 0;
        }
    }
    // Bakes into the texture not in use: 0 gives 1, and 1 gives 0. A new volume starts at 0, so
    // its first bake goes into texture 1.
    const int32_t next = volume.currentTexture == 0 ? 1 : 0;
    Texture3D* destination = ResolveTexture3D(volume.textureIDs[next]);
    const RenderSettings* settings = GetRenderSettings();
    SphericalHarmonicsL2 ambient;
    // Without render settings the ambient light stays at zero, so it has to be cleared explicitly
    // here.
    ambient.SetZero();
    if (settings != nullptr)
        ambient = settings->GetAmbientProbeInUse();
    if (destination == nullptr || !BakeProbeVolumeIntoTexture(volume, probes, ambient, *destination))
        return false;
    // Switched only after the bake has succeeded; a failed one leaves the volume on the texture it
    // was using.
    volume.currentTexture = next;
    // Without a graphics device the texels stay in memory and the refresh still counts as done.
    if (HasGfxDevice())
        destination->Apply(false);
    return true;
}

int32_t CurrentProbeVolumeTexture(ProbeVolume& volume)
{
    // The manager's own bake takes precedence over the stored texture. A result of 0 means that
    // the volume has no texture to light with.
    if (Texture3D* baked = ResolveTexture3D(volume.textureIDs[volume.currentTexture]))
        return baked->GetTextureID();
    if (volume.m_BakedTextureID == 0)
        return 0;
    Texture3D* stored = ResolveTexture3D(volume.m_BakedTextureID);
    // The shape is compared, and a mismatch logged, on the first call only; later calls reuse the
    // verdict until CheckConsistency clears the flag. A 4 x 4 x 4 grid asks for a texture of 16 x
    // 4 x 4.
    if (!volume.bakedTextureChecked)
    {
        volume.bakedTextureChecked = true;
        volume.bakedTextureUsable = stored != nullptr && StoredTextureUsable(*stored, volume.resolution);
        if (stored == nullptr)
            VELMO_LOG_ERROR_FORMAT("Probe Volume '%s': its baked texture is missing or not a Texture3D; it lights nothing", volume.GetObjectName());
        else if (!volume.bakedTextureUsable)
            VELMO_LOG_ERROR_FORMAT("Probe Volume '%s': its baked texture is %d x %d x %d of format %d (texels %s), not %d x %d x %d of format %d "
                                   "for its grid; it lights nothing",
                                   volume.GetObjectName(), int(stored->GetDataWidth()), int(stored->GetDataHeight()), int(stored->GetDepth()),
                                   int(stored->GetFormat()), stored->GetTexels() != nullptr || stored->IsUploaded() ? "kept" : "refused",
                                   int(4 * volume.resolution[0]), int(volume.resolution[1]), int(volume.resolution[2]), int(kProbeVolumeTextureFormat));
    }
    // The texture is tested for null again because the verdict may come from an earlier call, and
    // the texture may have gone since.
    return volume.bakedTextureUsable && stored != nullptr ? stored->GetTextureID() : 0;
}

void DestroyProbeVolumeTextures(ProbeVolume& volume)
{
    // Only the pair made for the volume is destroyed; the stored baked texture is left alone. With
    // both IDs at 0, CurrentProbeVolumeTexture falls back to that stored texture, and a later
    // refresh makes a new pair.
    for (int32_t& id : volume.textureIDs)
    {
        if (Texture3D* texture = ResolveTexture3D(id))
            DestroyObjectChecked(texture, false);
        id = 0;
    }
    volume.currentTexture = 0;
}
