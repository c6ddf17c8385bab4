/*
 * Keeps the systems and probe sets in the solver equal to those the scene mapping names.
 * UpdateSceneGI loads files into m_DataStore, and Reconcile compares the wanted hashes with
 * m_SystemPairs and m_ProbeSetPairs, removing what left and adding what is new through AddSystem
 * and AddProbeSet. Two hashes run through it all: the radiosity hash names the data, the
 * identifier names the running object. RecreateUpdateManager takes everything out without
 * unloading and puts it back from the store. The solver must be flushed before data it may read is
 * freed.
 */
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include <algorithm>
#include <cstring>
#include "Platform/GIKit/GeoAllocator.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/CpuCoreCount.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"
#include "Runtime/GI/Enlighten/InputLightFalloffTable.h"
#include "Runtime/GI/Enlighten/SystemTextures.h"
#include "Runtime/GI/Enlighten/VelmoGPUTexture.h"
#include "Runtime/GI/Enlighten/WorkerThreadCount.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/Probes/LightProbes.h"

namespace
{
// The kit's GUID and the engine's hash are the same 16 bytes in different types, so the conversion
// loses nothing either way.
Geo::GeoGuid GuidOf(const Hash128& hash) { return Geo::GeoGuid::FromBytes(hash.u64); }
Hash128 HashOfBytes(const void* bytes16)
{
    Hash128 hash;
    std::memcpy(hash.u64, bytes16, 16);
    return hash;
}

// The wanted keys of a list of hashes (duplicates collapse when the set is normalised).
void AssignWanted(HashKeyedSet<Hash128Key>& set, const dynamic_array<Hash128>& hashes)
{
    set.AssignKeys(hashes.data(), hashes.size());
    set.Normalise();
}

// Takes everything in the store as wanted. Reconciling against that set removes nothing that still
// has data and adds what is loaded but not running.
void WantedOfStore(HashKeyedSet<Hash128Key>& set, GIDataStore::SystemMap& systems)
{
    dynamic_array<Hash128> keys(kMemTempAlloc);
    for (const auto& entry : systems)
        keys.push_back(entry.first);
    AssignWanted(set, keys);
}

void WantedOfStore(HashKeyedSet<Hash128Key>& set, GIDataStore::ProbeSetMap& probeSets)
{
    dynamic_array<Hash128> keys(kMemTempAlloc);
    for (const auto& entry : probeSets)
        keys.push_back(entry.first);
    AssignWanted(set, keys);
}

} // namespace

EnlightenRuntimeManager::EnlightenRuntimeManager() : m_ProcessorCoreCount(CpuCoreCount()) {}

// The systems are taken out while the update manager still exists, because their removal goes
// through it. The environment buffer and the falloff table follow once the manager has been
// released.
EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    // Detachment is always accepted: the light probes must not keep reading an array that goes now.
    if (LightProbes* probes = GetSceneGIData())
        if (probes->GetGIOutputs() == &m_LightProbeOutput)
            SetSceneGIOutputs(*probes, nullptr);
    Clear();
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Release();
    m_UpdateManager = nullptr;
    FreeWithLabel(m_EnvironmentBuffer, kMemGI);
    m_EnvironmentBuffer = nullptr;
    if (m_FalloffTable != nullptr)
        m_FalloffTable->RemoveReference();
    m_FalloffTable = nullptr;
}

VelmoInputLightFalloffTable* EnlightenRuntimeManager::GetInputLightFalloffTable()
{
    // Made on first request. The manager keeps one reference, which the destructor gives back.
    if (m_FalloffTable == nullptr)
        m_FalloffTable = VelmoInputLightFalloffTable::Create();
    return m_FalloffTable;
}

// The core count was read once at construction, but the usage setting is read at each call, so a
// changed setting shows up as a different thread count.
int32_t EnlightenRuntimeManager::GetWorkerThreadCount(int32_t cores) const { return ::GetWorkerThreadCount(cores, GetRealtimeGICPUUsage()); }

void EnlightenRuntimeManager::FlushUpdateManager()
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->FlushAndWait();
}

// The solver knows a system by its identifier, not by the radiosity hash, so the pair is looked up
// first. A pair alone is not enough: the manager must also know the system.
bool EnlightenRuntimeManager::IsRadiosityDataInUse(const Hash128& radiosityHash)
{
    const HashPair* pair = m_SystemPairs.Find(radiosityHash);
    return pair != m_SystemPairs.end() && m_UpdateManager != nullptr && m_UpdateManager->IsSystemKnown(GuidOf(pair->second));
}

bool EnlightenRuntimeManager::QueueRendererMaterialUpdate(int32_t rendererInstanceID)
{
    LightmapSettings* settings = LightmapSettings::Instance();
    if (settings == nullptr)
        return false;
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    const EnlightenRendererInformation* renderer = mapping.FindRenderer(rendererInstanceID);
    // The renderer's systemId is an index from the mapping, so it is checked against the table
    // before use.
    if (renderer == nullptr || renderer->systemId < 0 || size_t(renderer->systemId) >= mapping.Systems().size())
        return false;
    m_PendingMaterialUpdates.Insert(mapping.Systems()[size_t(renderer->systemId)].inputSystemHash);
    return true;
}

// The keys of m_AddedSystems are identifiers, the same kind of hash that
// QueueRendererMaterialUpdate queues.
void EnlightenRuntimeManager::QueueAllMaterialUpdates()
{
    for (const auto& entry : m_AddedSystems)
        m_PendingMaterialUpdates.Insert(entry.first);
}

void EnlightenRuntimeManager::LoadSceneGI(const core::string& scenePath) { UpdateSceneGI(PlayerGIDataFolder(scenePath)); }

// A system is put on the newly loaded list only when its core, normals and texel ids are all held
// and the output size fits them. Workspace, visibility and albedo are reported when missing but do
// not take the entry out here.
void EnlightenRuntimeManager::LoadSystemDataIfMissing(const core::string& folder, HashKeyedSet<Hash128Key>& wanted)
{
    for (const Hash128Key& entry : wanted)
    {
        const Hash128& hash = entry.key;
        // The test is for an entry in the store, so a hash that already has one is not read from
        // disk again.
        if (m_DataStore.Systems().count(hash) != 0)
            continue;
        // All four always run, so that each missing file is named in the log.
        bool ok = m_DataStore.LoadInputWorkspace(folder, hash);
        // The load stands before the && so that it runs even when the one before it failed.
        ok = m_DataStore.LoadVisibility(folder, hash) && ok;
        bool coreOk = m_DataStore.LoadRadSystemCore(folder, hash);
        if (coreOk)
        {
            const bool normals = m_DataStore.LoadNormalTexture(folder, hash);
            const bool texelIds = normals && m_DataStore.LoadTexelIdMap(folder, hash);
            // The output size decides the runtime buffers' size: it must be one the files hold.
            if (normals && texelIds && m_DataStore.Systems()[hash].OutputSizeIsHeld(HashToHexString(hash).c_str()))
                m_DataStore.NewlyLoadedSystems().Append(Hash128Key{hash});
            else
            {
                // Takes the core away again, so that AddSystem, which requires one, cannot start a
                // system whose output size is not backed by data.
                m_DataStore.UnloadSystemData(hash);
                coreOk = false;
            }
        }
        ok = m_DataStore.LoadClusterAlbedo(folder, hash) && coreOk && ok;
        if (!ok)
            VELMO_LOG_ERROR_FORMAT("Failed loading Enlighten system data for hash: 0x%s", HashToHexString(hash).c_str());
    }
}

// A probe set is kept only with both core and positions, because AddProbeSet needs the two. If the
// positions fail, the core just loaded is dropped again.
void EnlightenRuntimeManager::LoadProbeSetDataIfMissing(const core::string& folder, HashKeyedSet<Hash128Key>& wanted)
{
    for (const Hash128Key& entry : wanted)
    {
        const Hash128& hash = entry.key;
        if (m_DataStore.ProbeSets().count(hash) != 0)
            continue;
        if (!m_DataStore.LoadRadProbeSetCore(folder, hash))
            continue;
        if (m_DataStore.LoadProbeSetPositions(folder, hash))
            m_DataStore.NewlyLoadedProbeSets().Append(Hash128Key{hash});
        else
            m_DataStore.UnloadProbeSetData(hash);
    }
}

// Must run before probe sets are added, since AddProbeSet finds its place in the output array
// through this list. Without light probes the list stays empty.
void EnlightenRuntimeManager::BuildProbeIndexList()
{
    m_ProbeIndexList.resize_uninitialized(0);
    if (LightProbes* probes = GetSceneGIData())
        BuildProbeSetLookup(*probes, m_ProbeIndexList);
}

// This and RecreateUpdateManager call each other. The recursion ends because the inner call finds
// the manager already made, and the outer one then has no differences left to add. If the manager
// could not be made, the add functions return false.
void EnlightenRuntimeManager::AddEverythingLoaded()
{
    if (m_UpdateManager == nullptr)
        RecreateUpdateManager();
    BuildProbeIndexList();
    HashKeyedSet<Hash128Key> systems(kMemTempAlloc);
    HashKeyedSet<Hash128Key> probeSets(kMemTempAlloc);
    WantedOfStore(systems, m_DataStore.Systems());
    WantedOfStore(probeSets, m_DataStore.ProbeSets());
    ReconcileSystems(systems, true);
    ReconcileProbeSets(probeSets, true);
}

// The order matters: load, size the probe array, reconcile, unload, and only then attach the
// probes and register the lightmaps. An empty folder loads nothing, so the call just drops what
// the mapping no longer names.
void EnlightenRuntimeManager::UpdateSceneGI(const core::string& dataFolder)
{
    // Waits for the solver, because the code below changes data and arrays that a running solve
    // may be using.
    FlushUpdateManager();
    LightmapSettings* settings = LightmapSettings::Instance();
    dynamic_array<Hash128> hashes(kMemTempAlloc);
    HashKeyedSet<Hash128Key> wantedSystems(kMemTempAlloc);
    HashKeyedSet<Hash128Key> wantedProbeSets(kMemTempAlloc);
    // Without settings both wanted sets stay empty, so everything that is running is removed and
    // its data unloaded.
    if (settings != nullptr)
    {
        settings->GetEnlightenSceneMapping().GetRadiosityHashes(hashes);
        AssignWanted(wantedSystems, hashes);
        settings->GetEnlightenSceneMapping().GetProbesetHashes(hashes);
        AssignWanted(wantedProbeSets, hashes);
    }
    if (!dataFolder.empty())
    {
        LoadSystemDataIfMissing(dataFolder, wantedSystems);
        LoadProbeSetDataIfMissing(dataFolder, wantedProbeSets);
    }

    LightProbes* probes = GetSceneGIData();
    const size_t probeCount = probes != nullptr ? size_t(std::max(0, probes->GetProbeCount())) : 0;
    HashKeyedSet<Hash128Key> heldProbeSets(kMemTempAlloc);
    WantedOfStore(heldProbeSets, m_DataStore.ProbeSets());
    // The array is also reset when the count is the same but the probe sets differ, so no probe
    // keeps coefficients from a set that has left.
    if (probeCount != m_LightProbeOutput.size() || !wantedProbeSets.HashEquals(heldProbeSets))
    {
        FlushUpdateManager();
        // The probes must not read the array while it moves.
        if (probes != nullptr && probes->GetGIOutputs() == &m_LightProbeOutput)
            SetSceneGIOutputs(*probes, nullptr);
        m_LightProbeOutput.resize_uninitialized(probeCount);
        // The resize leaves new elements undefined and keeps old values in the others, so every
        // probe is zeroed.
        for (SphericalHarmonicsL2& probe : m_LightProbeOutput)
            probe.SetZero();
    }
    BuildProbeIndexList();
    if (m_UpdateManager == nullptr)
        RecreateUpdateManager();
    // Systems come out of the solver here, before UnloadUnwanted below frees the data they were
    // built from.
    ReconcileSystems(wantedSystems, true);
    ReconcileProbeSets(wantedProbeSets, true);
    m_DataStore.CommitNewlyLoaded();
    m_DataStore.UnloadUnwanted(wantedSystems, wantedProbeSets);
    AddEverythingLoaded();
    // Attached again only now, when the array has its final size and the probe sets have been
    // given their slices of it.
    if (probes != nullptr)
        SetSceneGIOutputs(*probes, &m_LightProbeOutput);
    if (settings != nullptr && settings->GetGISettings().m_EnableRealtimeLightmaps)
    {
        QueueAllMaterialUpdates();
        m_LastEnvironmentHash = Hash128(~uint64_t(0), ~uint64_t(0));
    }
    // Comes last, because the textures it looks up are created while the systems are added.
    RegisterRealtimeLightmaps();
}

// The second hash of the pair is the identifier used by the manager and both tables. The tables
// are cleaned even if there is no manager or the system was never added.
void EnlightenRuntimeManager::RemoveSystem(const HashPair& pair)
{
    const auto added = m_AddedSystems.find(pair.second);
    if (added != m_AddedSystems.end() && m_UpdateManager != nullptr)
    {
        // The solution space is fetched through the system, so it has to be released before the
        // system itself is removed.
        if (Enlighten::SolutionSpace* space = added->second->GetCurrentSolutionSpace())
            m_UpdateManager->ReleaseSystemSolutionSpaces(&space, 1);
        m_UpdateManager->RemoveKitSystem(GuidOf(pair.second));
    }
    m_SystemsByIdentifier.erase(pair.second);
    if (added != m_AddedSystems.end())
        m_AddedSystems.erase(added);
}

// Removes first, then adds, then unloads. With A and B running and B and C wanted, A is removed, C
// is added and B is left alone, and A's data goes last if unload is set. Equal sets return early
// without disturbing the solver.
template<class Remove, class Add, class Unload>
void EnlightenRuntimeManager::Reconcile(HashKeyedSet<HashPair>& pairs, HashKeyedSet<Hash128Key>& wanted, bool unload, Remove remove, Add add,
                                        Unload unloadData)
{
    HashSetDifference<Hash128Key, HashPair> difference;
    if (Difference(pairs, wanted, difference) == 0)
        return;
    for (const HashPair& pair : difference.removed)
    {
        remove(pair);
        pairs.EraseKey(pair.key);
    }
    int32_t added = 0;
    // The add function appends its own pair when it succeeds. A hash that failed therefore stays
    // out of pairs and is tried again by the next reconcile.
    for (const Hash128Key& entry : difference.added)
        added += add(entry.key) ? 1 : 0;
    // The counters of all systems are reset after any change in membership, not just those of the
    // new ones.
    if ((added > 0 || !difference.removed.empty()) && m_UpdateManager != nullptr)
        m_UpdateManager->SetAllUpdateCounters(-1);
    // RecreateUpdateManager passes false, since it needs the data kept in the store to add the
    // same systems to the new manager.
    if (!unload)
        return;
    for (const HashPair& pair : difference.removed)
    {
        // Waits before the data is freed, because work under way in the solver may still read it.
        FlushUpdateManager();
        unloadData(pair.key);
    }
}

void EnlightenRuntimeManager::ReconcileSystems(HashKeyedSet<Hash128Key>& wanted, bool unload)
{
    Reconcile(
        m_SystemPairs, wanted, unload, [this](const HashPair& pair) { RemoveSystem(pair); }, [this](const Hash128& h) { return AddSystem(h); },
        [this](const Hash128& h) { m_DataStore.UnloadSystemData(h); });
}

void EnlightenRuntimeManager::ReconcileProbeSets(HashKeyedSet<Hash128Key>& wanted, bool unload)
{
    Reconcile(
        m_ProbeSetPairs, wanted, unload,
        [this](const HashPair& pair) {
            // The manager is told first, then both tables forget the identifier. They are cleaned
            // even when there is no manager to tell.
            if (m_UpdateManager != nullptr)
                m_UpdateManager->RemoveKitProbeSet(Geo::GeoGuid::FromBytes(pair.second.u64));
            m_SystemsByIdentifier.erase(pair.second);
            m_AddedProbeSets.erase(pair.second);
        },
        [this](const Hash128& h) { return AddProbeSet(h); }, [this](const Hash128& h) { m_DataStore.UnloadProbeSetData(h); });
}

// Each failure undoes the steps before it, and the pairs and tables are written at the very end. A
// false result therefore leaves no trace in them.
bool EnlightenRuntimeManager::AddSystem(const Hash128& h)
{
    const core::string hex = HashToHexString(h);
    const auto data = m_DataStore.Systems().find(h);
    if (data == m_DataStore.Systems().end() || data->second.radiosityCore == nullptr)
    {
        VELMO_LOG_ERROR_FORMAT("Error adding Enlighten system data: %s. RadiosityData is missing.", hex.c_str());
        return false;
    }
    if (m_UpdateManager == nullptr)
        return false;
    RadiosityData& radiosity = data->second;
    // h names the data files, while the identifier is read from the core's own metadata and names
    // the running system.
    const Hash128 identifier = HashOfBytes(radiosity.radiosityCore->m_MetaData);
    // The kit knows the system by its workspace's GUID, the engine by its core's: files that disagree
    // would leave a system the engine can never remove.
    const bool sameSystem = radiosity.inputWorkspace != nullptr && HashOfBytes(radiosity.inputWorkspace->m_SystemId.bytes) == identifier;
    // Files that disagree skip the allocation and give null, so they end in the same error as a
    // failed allocation.
    AtlasedSystem* system =
        sameSystem ? static_cast<AtlasedSystem*>(m_UpdateManager->AllocateKitSystem(radiosity.inputWorkspace, radiosity.visibility)) : nullptr;
    if (system == nullptr)
    {
        VELMO_LOG_ERROR_FORMAT("Error adding Enlighten system %s: Failed to allocate system.", hex.c_str());
        return false;
    }
    // The mapping is outside data too: an atlas index past its atlases names nothing the system can write to.
    if (LightmapSettings* settings = LightmapSettings::Instance())
    {
        EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
        const int32_t index = mapping.FindSystem(identifier);
        // A system that the mapping does not name gets -1 and passes the test below. It is still
        // added, but without output texels. With two atlases, index 2 is the first to be refused.
        const int32_t atlas = index >= 0 ? mapping.Systems()[size_t(index)].atlasIndex : -1;
        if (atlas >= int32_t(mapping.SystemAtlases().size()))
        {
            VELMO_LOG_ERROR_FORMAT("Error adding Enlighten system %s: its atlas index %d is outside the scene's %d atlases.", hex.c_str(), atlas,
                                   int32_t(mapping.SystemAtlases().size()));
            // The manager does not hold the system yet, so it is destroyed directly instead of
            // being removed by its identifier.
            m_UpdateManager->DestroyUnaddedSystem(system);
            return false;
        }
    }
    // A refused system is destroyed by the kit; removing its identifier would take away the system that
    // holds it already.
    if (!m_UpdateManager->AddKitSystem(system))
    {
        VELMO_LOG_ERROR_FORMAT("Error adding Enlighten system %s: Failed to add system to manager.", hex.c_str());
        return false;
    }
    const int32_t width = radiosity.radiosityCore->OutputWidth();
    const int32_t height = radiosity.radiosityCore->OutputHeight();
    const int32_t format = GetRealtimeLightmapFormat();
    Enlighten::IGpuTexture* textures[4] = {nullptr, nullptr, nullptr, nullptr};
    // Only outputs 0 and 1 are written by the solver, and the last two entries stay null. The
    // normals are filled by GetSystemOutputTexels when k is 1.
    for (int32_t k = 0; k < 2; ++k)
    {
        VelmoGPUTextureUpdater::Description description;
        description.kitFormat = KitTextureFormatOfOutput(k, format);
        description.rowPitch = GetSystemOutputRowPitch(identifier, k);
        description.width = width;
        description.height = height;
        // This call attaches the atlas to the system, so it must come before the lock is taken
        // from GetAtlas below.
        description.data = GetSystemOutputTexels(identifier, system, k, width, height);
        description.colorSpace = GetActiveColorSpace();
        description.outputIndex = k;
        const auto atlas = system->GetAtlas();
        description.pixelsLock = atlas != nullptr ? &atlas->pixelsLock : nullptr;
        VelmoGPUTextureUpdater* updater = VelmoGPUTextureUpdater::Create(description);
        textures[k] = updater != nullptr ? VelmoGPUTexture::Create(updater) : nullptr;
        // A texture that was made keeps the updater. If it could not be made, the updater still
        // belongs to this function and is released here.
        if (textures[k] == nullptr && updater != nullptr)
            updater->Release();
    }
    // Uses the same format value as the texture descriptions above, so the solution space and its
    // textures agree.
    Enlighten::SolutionSpace* space = m_UpdateManager->AllocateSystemSolutionSpace(
        radiosity.radiosityCore, textures, format == 22 ? Enlighten::kSolutionRGB9E5 : Enlighten::kSolutionRGBM);
    if (space == nullptr)
    {
        // Without a solution space nobody took the textures over, so they are released here. The
        // system is already in the manager by now and is removed by its identifier.
        for (Enlighten::IGpuTexture* texture : textures)
            if (texture != nullptr)
                texture->Release();
        m_UpdateManager->RemoveKitSystem(GuidOf(identifier));
        VELMO_LOG_ERROR_FORMAT("Error adding Enlighten system %s: Failed to allocate system solution space.", hex.c_str());
        return false;
    }
    Enlighten::BaseSystem::SetSolutionSpaces(system, &space, 1);
    // Sent through the manager's queue by GUID, not set on the object, because the system belongs
    // to the manager from here on.
    m_UpdateManager->EnqueueSetParameter(GuidOf(identifier), &Enlighten::BaseSystem::SetEnvironmentId, GuidOf(m_EnvironmentIdentifier));
    m_SystemPairs.Append(HashPair{h, identifier});
    m_AddedSystems[identifier] = system;
    m_SystemsByIdentifier[identifier] = h;
    // A new system has not been given its materials yet, so it is queued for the next frame's
    // material step.
    m_PendingMaterialUpdates.Insert(identifier);
    return true;
}

// Follows the steps of AddSystem, but the solver writes straight into a slice of
// m_LightProbeOutput instead of into textures.
bool EnlightenRuntimeManager::AddProbeSet(const Hash128& h)
{
    const core::string hex = HashToHexString(h);
    const auto data = m_DataStore.ProbeSets().find(h);
    if (data == m_DataStore.ProbeSets().end() || data->second.probeSetCore == nullptr || data->second.positions == nullptr)
    {
        VELMO_LOG_ERROR_FORMAT("Error adding Enlighten probeset %s: Data not available.", hex.c_str());
        return false;
    }
    // The index of the set's first probe in the output array. A set without a place there is
    // refused without an error.
    const int32_t first = FindProbeSetIndex(m_ProbeIndexList, h);
    if (first < 0 || m_UpdateManager == nullptr)
        return false;
    const Enlighten::RadProbeSetCore* core = data->second.probeSetCore;
    // The slice must lie inside the output array: a probe set that claims more probes than follow its
    // first index gets only what is there.
    const int64_t available = int64_t(m_LightProbeOutput.size()) - first;
    // With 100 probes in the array, a first index of 90 and a core that claims 16, only 10 are
    // used, which gives 10 * 27 * 4 = 1080 bytes.
    const int64_t probes = std::min<int64_t>(std::max(0, core->ProbeCount()), std::max<int64_t>(0, available));
    // When nothing follows the first index the pointer stays null, since indexing there would go
    // past the array.
    float* output = available > 0 ? m_LightProbeOutput[size_t(first)].sh : nullptr;
    Enlighten::BaseProbeSet* probeSet = m_UpdateManager->AllocateProbeSet(core, data->second.positions, Enlighten::kProbeOutputL2Float,
                                                                         output, int32_t(probes * 27 * 4));
    if (probeSet == nullptr)
    {
        VELMO_LOG_ERROR_FORMAT("Error adding Enlighten probe set: Failed to allocate probe set %s.", hex.c_str());
        return false;
    }
    if (!m_UpdateManager->AddKitProbeSet(probeSet))
    {
        // Unlike a refused system, which the kit destroys, a refused probe set is still ours to
        // destroy.
        Enlighten::MultithreadCpuUpdateManager::DestroyProbeSet(probeSet);
        VELMO_LOG_ERROR_FORMAT("Error adding Enlighten probe set: Failed to add probe set %s to update manager.", hex.c_str());
        return false;
    }
    const Hash128 identifier = HashOfBytes(core->m_MetaData);
    m_UpdateManager->EnqueueSetParameter(GuidOf(identifier), &Enlighten::BaseProbeSet::SetEnvironmentId, GuidOf(m_EnvironmentIdentifier));
    // The remembered count starts at 0, so RefreshOutputs reports a change as soon as the set's
    // own count differs from that.
    m_AddedProbeSets[identifier] = AddedProbeSet{probeSet, 0};
    m_SystemsByIdentifier[identifier] = h;
    m_ProbeSetPairs.Append(HashPair{h, identifier});
    return true;
}

// Takes everything out, replaces the manager and its threads, and adds everything back from the
// store. If the new manager cannot be made, the data stays loaded and nothing runs.
void EnlightenRuntimeManager::RecreateUpdateManager()
{
    HashKeyedSet<Hash128Key> none(kMemTempAlloc);
    // The removals go through the old manager, so they must be done before it is released.
    ReconcileSystems(none, false);
    ReconcileProbeSets(none, false);
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->FlushAndWait();
        m_UpdateManager->StopWorker();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    // The record of sent lights describes the old manager. The new one has received none, so the
    // record must start empty.
    m_SentLights.Clear();
    m_LastEnvironmentHash = Hash128();

    LightmapSettings* settings = LightmapSettings::Instance();
    Enlighten::UpdateManagerProperties properties;
    properties.m_IrradianceOutputFormat = GetRealtimeLightmapFormat() == 22 ? 5 : 6;
    properties.m_SolveType = settings != nullptr ? settings->GetLightmapsMode() : 0;
    properties.m_RunCommandsInline = m_RunCommandsInline;
    // These are the values that NeedsUpdateManagerRebuild compares each frame, so they must match
    // what the new manager is created with.
    m_RealtimeLightmapFormatInUse = GetRealtimeLightmapFormat();
    m_DirectionalModeInUse = properties.m_SolveType;
    m_WorkerThreadCount = GetWorkerThreadCount(m_ProcessorCoreCount);
    properties.m_ThreadGroup = HLRTThreadGroup::Create(m_WorkerThreadCount);
    m_UpdateManager = HLRTManager::Create(properties);
    if (m_UpdateManager == nullptr)
    {
        // When creation fails the thread group is still held here and must be released. On success
        // it is left with the manager.
        if (properties.m_ThreadGroup != nullptr)
            properties.m_ThreadGroup->Release();
        return;
    }
    // Forced, because the stored properties usually equal the settings already, and an unforced
    // call would return before the new manager had received them.
    UpdateSolverProperties(true);
    AddEverythingLoaded();
}

// Called every frame, so it returns early when nothing changed. Without settings all three scales
// are 1.
void EnlightenRuntimeManager::UpdateSolverProperties(bool force)
{
    LightmapSettings* settings = LightmapSettings::Instance();
    const float bounce = settings != nullptr ? settings->GetGISettings().m_BounceScale : 1.0f;
    const float indirect = settings != nullptr ? settings->GetGISettings().m_IndirectOutputScale : 1.0f;
    const float coherence = settings != nullptr ? settings->GetGISettings().m_TemporalCoherenceThreshold : 1.0f;
    Enlighten::UpdateManagerWorkerProperties& p = m_WorkerProperties;
    // The 0x40 flag or a state other than 2 also causes a send. Both are put right below, so the
    // next unchanged call is quiet again.
    if (!force && bounce == p.m_BounceScale && indirect == p.m_IndirectOutputScale && coherence == p.m_TemporalCoherenceThreshold &&
        (p.m_Flags & 0x40) == 0 && p.m_State == 2)
        return;
    p.m_Fifth = 0.2f;
    p.m_Flags = uint8_t(p.m_Flags & ~0x40);
    p.m_BounceScale = bounce;
    p.m_IndirectOutputScale = indirect;
    p.m_TemporalCoherenceThreshold = coherence;
    p.m_State = 2;
    // The values are stored even without a manager. RecreateUpdateManager sends them with its
    // forced call.
    if (m_UpdateManager == nullptr)
        return;
    m_UpdateManager->SetWorkerProperties(p);
    // Results solved under the old scales are out of date, so the counters of all systems are
    // reset.
    m_UpdateManager->SetAllUpdateCounters(-1);
}

// Leaves the manager object usable: the update manager stays, while systems, probe sets, their
// data and the queues go.
void EnlightenRuntimeManager::Clear()
{
    dynamic_array<Hash128> unused(kMemTempAlloc);
    // Data that the solver does not know can be unloaded without waiting. The hashes are collected
    // first, so that unloading does not disturb the walk over the map.
    for (const auto& entry : m_DataStore.Systems())
        if (!IsRadiosityDataInUse(entry.first))
            unused.push_back(entry.first);
    for (const Hash128& hash : unused)
        m_DataStore.UnloadSystemData(hash);
    HashKeyedSet<Hash128Key> none(kMemTempAlloc);
    ReconcileSystems(none, true);
    ReconcileProbeSets(none, true);
    if (m_UpdateManager != nullptr)
    {
        // One more update, followed by a wait, lets the solver finish with what was removed before
        // the atlases are released.
        m_UpdateManager->Update();
        m_UpdateManager->FlushAndWait();
    }
    m_PendingMaterialUpdates.Clear();
    m_PendingAlbedoUpdates.Clear();
    // Frees just the records that no longer have a reference, so it comes after the systems that
    // used them have been removed.
    ReleaseUnusedAtlases();
    m_SentLights.Clear();
    m_LastEnvironmentHash = Hash128();
}
