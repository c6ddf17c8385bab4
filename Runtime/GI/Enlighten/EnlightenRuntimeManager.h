// The one object that ties the GI kit to the engine: which systems and probe sets the loaded scenes'
// mapping names, their data in the store, their place in the kit's update manager, their output
// textures in the shared atlases, the light-probe output array, the pending material work, and the
// per-frame update that feeds the solver and uploads its results.
#pragma once
#include <cstdint>
#include <map>
#include "Platform/GIKit/UpdateManagerProperties.h"
#include "Runtime/BaseClasses/IGlobalIllumination.h"
#include "Runtime/Foundation/Math/SphericalHarmonicsL2.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GI/Enlighten/AtlasTextureRecord.h"
#include "Runtime/GI/Enlighten/GIDataStore.h"
#include "Runtime/GI/Enlighten/HashKeyedSet.h"
#include "Runtime/GI/Enlighten/SortedHashArray.h"
#include "Runtime/Lighting/SceneLightingData.h"

class AtlasedSystem;
class HLRTManager;
class LightmapSettings;
struct VelmoInputLightFalloffTable;
namespace Enlighten
{
class BaseProbeSet;
}

class EnlightenRuntimeManager : public IGlobalIllumination
{
public:
    struct AddedProbeSet
    {
        Enlighten::BaseProbeSet* probeSet = nullptr;
        int32_t lastUpdateCount = 0;
    };

    EnlightenRuntimeManager();
    ~EnlightenRuntimeManager() override;
    EnlightenRuntimeManager(const EnlightenRuntimeManager&) = delete;
    EnlightenRuntimeManager& operator=(const EnlightenRuntimeManager&) = delete;

    bool UpdateRendererEmission(int32_t rendererInstanceID, const ColorRGBAf& colour) override;
    bool QueueRendererMaterialUpdate(int32_t rendererInstanceID) override;
    void LoadSceneGI(const core::string& scenePath) override;
    void UpdateSceneGI(const core::string& dataFolder) override;
    void QueueAllMaterialUpdates() override;

    void RecreateUpdateManager();
    void UpdateSolverProperties(bool force);
    int32_t GetWorkerThreadCount(int32_t cores) const;
    bool IsRadiosityDataInUse(const Hash128& radiosityHash);
    void Clear();

    // The per-frame step (run from the player loop's GI slot).
    void FrameUpdate();
    bool NeedsUpdateManagerRebuild() const;
    bool IsGIOutputReady() const;

    VelmoInputLightFalloffTable* GetInputLightFalloffTable();

    // The two halves of a material update and the per-frame steps that drive them.
    bool RenderSystemMaterials(const Hash128& systemId);
    bool IssueAlbedoUpdate(const Hash128& systemId);
    void ProcessPendingMaterialUpdates();
    void UpdateEnvironment();
    void UpdateRealtimeLights();
    Hash128 GetRealtimeEnvironmentHash() const;

    // Atlases (what the system add path and the registration use).
    uint8_t* GetSystemOutputTexels(const Hash128& systemId, AtlasedSystem* system, int32_t output, int32_t width, int32_t height);
    int32_t GetSystemOutputRowPitch(const Hash128& systemId, int32_t output) const;
    int32_t GetSystemOutputTexture(const Hash128& radiosityHash, int32_t output);
    void RegisterRealtimeLightmaps();

    // For tests and the player: commands run at once on the caller instead of a worker thread, and a
    // core count in place of the machine's.
    void SetRunCommandsInline(bool value) { m_RunCommandsInline = value; }
    void SetProcessorCoreCount(int32_t cores) { m_ProcessorCoreCount = cores; }

    GIDataStore& GetDataStore() { return m_DataStore; }
    HLRTManager* GetUpdateManager() const { return m_UpdateManager; }
    const std::map<Hash128, AtlasedSystem*>& GetAddedSystems() const { return m_AddedSystems; }
    const std::map<Hash128, AddedProbeSet>& GetAddedProbeSets() const { return m_AddedProbeSets; }
    const std::map<Hash128, AtlasTextureRecord*>& GetAtlasTextures() const { return m_AtlasTextures; }
    const SortedHashArray& GetPendingMaterialUpdates() const { return m_PendingMaterialUpdates; }
    const SortedHashArray& GetPendingAlbedoUpdates() const { return m_PendingAlbedoUpdates; }
    const dynamic_array<SphericalHarmonicsL2>& GetLightProbeOutput() const { return m_LightProbeOutput; }
    const Enlighten::UpdateManagerWorkerProperties& GetWorkerProperties() const { return m_WorkerProperties; }
    int32_t GetAlbedoUpdateCounter() const { return m_AlbedoUpdateCounter; }
    int32_t GetOutputTextureUpdateCounter() const { return m_OutputTextureUpdateCounter; }
    uint64_t GetFrameCounter() const { return m_FrameCounter; }
    int32_t GetWorkerThreadCountInUse() const { return m_WorkerThreadCount; }

private:
    void LoadSystemDataIfMissing(const core::string& folder, HashKeyedSet<Hash128Key>& wanted);
    void LoadProbeSetDataIfMissing(const core::string& folder, HashKeyedSet<Hash128Key>& wanted);
    void BuildProbeIndexList();
    void AddEverythingLoaded();
    // Compares the wanted keys with the added pairs, removes and adds what differs, and with unload on
    // drops the data of what left.
    template<class Remove, class Add, class Unload>
    void Reconcile(HashKeyedSet<HashPair>& pairs, HashKeyedSet<Hash128Key>& wanted, bool unload, Remove remove, Add add, Unload unloadData);
    void ReconcileSystems(HashKeyedSet<Hash128Key>& wanted, bool unload);
    void ReconcileProbeSets(HashKeyedSet<Hash128Key>& wanted, bool unload);
    bool AddSystem(const Hash128& radiosityHash);
    bool AddProbeSet(const Hash128& probeSetHash);
    void RemoveSystem(const HashPair& pair);
    void ReleaseUnusedAtlases();
    bool RefreshOutputs(bool& probesChanged);
    void FlushUpdateManager();

    SortedHashArray m_PendingMaterialUpdates{kMemGI};
    SortedHashArray m_PendingAlbedoUpdates{kMemGI};
    int32_t m_AlbedoUpdateCounter = 0;
    int32_t m_OutputTextureUpdateCounter = 0;
    GIDataStore m_DataStore;
    int32_t m_WorkerThreadCount = 1;
    HLRTManager* m_UpdateManager = nullptr;
    Enlighten::UpdateManagerWorkerProperties m_WorkerProperties;
    std::map<Hash128, Hash128> m_SystemsByIdentifier;
    std::map<Hash128, AtlasedSystem*> m_AddedSystems;
    std::map<Hash128, AtlasTextureRecord*> m_AtlasTextures;
    HashKeyedSet<LightKey> m_SentLights{kMemGI};
    // The lights of this frame, refilled each frame in the same storage.
    HashKeyedSet<LightKey> m_CurrentLights{kMemGI};
    std::map<Hash128, AddedProbeSet> m_AddedProbeSets;
    dynamic_array<SphericalHarmonicsL2> m_LightProbeOutput{kMemGI};
    HashKeyedSet<HashPair> m_SystemPairs{kMemGI};
    HashKeyedSet<HashPair> m_ProbeSetPairs{kMemGI};
    Hash128 m_LastEnvironmentHash;
    int32_t m_EnvironmentResolution = 8;
    float* m_EnvironmentBuffer = nullptr;
    size_t m_EnvironmentBufferSize = 0;
    Hash128 m_EnvironmentIdentifier{0, 8};
    bool m_AtlasRefresh = true;
    uint64_t m_FrameCounter = 0;
    int32_t m_ProcessorCoreCount = 1;
    VelmoInputLightFalloffTable* m_FalloffTable = nullptr;
    int32_t m_RealtimeLightmapFormatInUse = 22;
    int32_t m_DirectionalModeInUse = 0;

    dynamic_array<ProbeSetLookupRecord> m_ProbeIndexList{kMemGI};
    bool m_RunCommandsInline = false;
};

// An animated emission colour straight into the system's emissive buffer (no render): the colour taken
// to linear becomes the dynamic emission of the renderer's instance.
bool FastEmissionUpdate(const Hash128& instanceHash, RadiosityData* data, const ColorRGBAf& colour);

// The module's globals and hooks.
void InitializeEnlightenModule();
void CleanupEnlightenModule();
void EnlightenFrameUpdate();
void UpdateRealtimeLightmapFormat();
EnlightenRuntimeManager* GetEnlightenRuntimeManager();
int32_t GetRealtimeLightmapFormat();
void SetRealtimeLightmapFormat(int32_t format);
bool IsRealtimeLightmapRGB9e5();
// Tells the lit shader how the realtime lightmaps decode: the global float "velmo_DynamicLightmapRGBM" (1 for RGBM
// bytes, 0 for RGB9e5). The frame update sets it whenever it uploads outputs.
void PublishRealtimeLightmapEncoding();
VelmoInputLightFalloffTable* GetInputLightFalloffTable();
// The scene's data folder: the folder of its path, "GI", its file name without extension.
core::string GIDataFolderOfScene(const core::string& scenePath);
// The same inside the player's data folder (a relative folder is joined to it; absolute and mounted ones stay).
core::string PlayerGIDataFolder(const core::string& scenePath);
// The tier's "realtimeGICPUUsage" (0 without graphics settings).
int32_t GetRealtimeGICPUUsage();
