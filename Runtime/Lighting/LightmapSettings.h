// LightmapSettings: the per-scene manager (game-manager slot 26) of the scenes' baked lighting data: the lightmap
// list and mode, the GI settings and realtime-GI mapping, the light-probe set and the shadow-mask flag. Scenes
// loaded additively merge into the active manager (their renderers' lightmap indices offset behind the present
// ones) and leave it again when unloaded. Rendering reads a reference-counted copy-on-write snapshot of the texture
// tables, so a render job keeps the tables it took while the main thread changes them.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Lighting/GISettings.h"
#include "Runtime/Lighting/PerDrawLightingBindings.h"
#include "Runtime/Lighting/Probes/LightProbes.h"
#include "Runtime/Lighting/StoredReferenceByID.h"

class Object;
class Renderer;
class Texture2D;

enum LightmapsMode : int32_t
{
    kLightmapsNonDirectional = 0,
    kLightmapsDirectional = 1,
};
// The lightmap list holds at most this many entries, so that every valid index stays below the 0xFFFE and 0xFFFF
// markers.
enum { kMaxLightmapCount = 65533 };

struct SharedLightmapData
{
    std::atomic<int32_t> references{1};
    bool hasShadowMask = false;
    // lightmapsMode is the lightmaps mode; secondMode the workflow value (2 turns into 1 after every transfer).
    LightmapTextureSet tables;

    void Retain() { references.fetch_add(1, std::memory_order_relaxed); }
    // The holder that brings the count to 0 frees the block.
    void Release();
};

struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_DirLightmap;
    PPtr<Texture2D> m_ShadowMask;
    static const char* GetTypeString() { return "LightmapData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class LightmapSettings : public LevelGameManager
{
    VELMO_NATIVE_CLASS(LightmapSettings)
public:
    LightmapSettings(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS
    void PostLoad(int mode) override;
    void RestoreDefaults() override;

    // The active scene's manager, or null when none is loaded.
    static LightmapSettings* Instance();

    // One more reference for the caller, who gives it back with Release.
    SharedLightmapData* AcquireSharedData();
    const SharedLightmapData& GetSharedData() const { return *m_SharedData; }
    int32_t GetLightmapsMode() const { return m_SharedData->tables.lightmapsMode; }
    void SetLightmapsMode(int32_t mode);

    LightProbes* GetLightProbes() const;
    void SetLightProbes(LightProbes* probes);
    const GISettings& GetGISettings() const { return m_GISettings; }
    GISettings& GetGISettings() { return m_GISettings; }
    EnlightenSceneMapping& GetEnlightenSceneMapping() { return m_EnlightenSceneMapping; }
    bool GetUseShadowmask() const { return m_UseShadowmask; }
    bool& UseShadowmask() { return m_UseShadowmask; }
    dynamic_array<LightmapData>& GetLightmaps() { return m_Lightmaps; }
    const dynamic_array<SceneIndexRange>& GetLightmapRanges() const { return m_LightmapRanges; }

    void SetRealtimeLightmaps(const LightmapTextureSet::Realtime* entries, size_t count);
    void RebuildLightmapTable();
    // Appends a loaded scene's lightmaps as its range; refused with an error past the limit.
    void AppendLightmaps(int32_t scene, const dynamic_array<LightmapData>& lightmaps);
    // Cuts the scene's range out; true with the first later index and the count when later lightmaps move down.
    bool RemoveSceneLightmaps(int32_t scene, int32_t& firstMoved, int32_t& removed);
    // The one range of a single-mode load: every lightmap and every GI system belong to the scene.
    void ResetSceneRanges(int32_t scene);
    // An additive load: the loaded scene's own manager (the first of the objects) merges into this one and the
    // loaded renderers' indices move behind the present lightmaps and atlases.
    void MergeLoadedScene(int32_t scene, Object* const* objects, size_t count);
    // The scene's lightmaps and GI systems leave; the indices of the renderers given (the live, non-persistent
    // ones) that pointed behind them move down.
    void UnloadScene(int32_t scene, Renderer* const* renderers, size_t count);
    // The new active scene's manager takes over the data of the previous one.
    void TakeOverFrom(const LightmapSettings& previous);

    ~LightmapSettings() override;

private:
    void MakeSharedDataUnique();
    void AfterTransfer();

    SharedLightmapData* m_SharedData;
    // Resolved by identifier each time: the set may go with its scene.
    StoredLightProbesReference m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps{kMemRenderer};
    dynamic_array<SceneIndexRange> m_LightmapRanges{kMemRenderer};
    GISettings m_GISettings;
    EnlightenSceneMapping m_EnlightenSceneMapping;
    bool m_UseShadowmask = true;
};

// The names the lightmaps-mode warning uses.
const char* LightmapsModeName(int32_t mode);
// Installs the scene-load, scene-unload and active-scene callbacks (once).
void RegisterLightmapSettingsSceneCallbacks();
void UnregisterLightmapSettingsSceneCallbacks();

template<class TransferFunction>
void LightmapData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferField(transfer, "m_Lightmap", m_Lightmap);
    TransferField(transfer, "m_DirLightmap", m_DirLightmap);
    TransferField(transfer, "m_ShadowMask", m_ShadowMask);
    if constexpr (TransferFunction::kReadsByName)
        if (transfer.IsStoredVersionAtMost(1))
            TransferField(transfer, "m_IndirectLightmap", m_DirLightmap);
}
