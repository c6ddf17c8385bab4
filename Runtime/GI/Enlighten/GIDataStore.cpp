/*
 * Owns the GI records read from disk, held as raw pointers in one map entry per system or
 * probe-set hash. The load methods share one template that runs a reader and places its record in
 * the matching field, so several loads with one key fill up a single entry. They do not touch the
 * key sets: callers note keys as newly loaded through the accessors, and CommitNewlyLoaded then
 * moves them to the loaded sets. Unloading takes a key out of the map and both sets together.
 */
#include "Runtime/GI/Enlighten/GIDataStore.h"
#include "Platform/GIKit/ContainerReaders.h"
#include "Runtime/GI/Enlighten/GIFileReaders.h"

namespace
{
// One reader into one field of the key's entry; the entry is made only when the reader succeeds, and
// a record the field held before is freed first (a reload must not leak it).
template<class Map, class Record, class Reader, class FreeRecord>
bool LoadInto(Map& map, const core::string& folder, const Hash128& key, Record* Map::mapped_type::*field,
              Reader read, FreeRecord freeRecord)
{
    // The reader fills a local pointer first, so a failed read neither creates an entry nor
    // disturbs the record already there.
    Record* record = nullptr;
    if (!read(record, folder, key, -1, false))
        return false;
    // A reference to the pointer inside the entry, so the assignment below stores the record in
    // the map. The index operator creates the entry if the key is new.
    Record*& slot = map[key].*field;
    if (slot != nullptr)
        freeRecord(slot);
    slot = record;
    return true;
}

// Wraps the member call as a free function, the form LoadInto needs for freeing a replaced record.
void ReleaseTexture(Geo::GeoRGBXTexture* texture) { texture->Release(); }

// The key leaves both sets even when the map has no entry for it. It is still read after the
// erase, so it must not refer to the map's own key.
template<class Map>
void Unload(Map& map, HashKeyedSet<Hash128Key>& loaded, HashKeyedSet<Hash128Key>& newlyLoaded, const Hash128& key)
{
    const auto entry = map.find(key);
    if (entry != map.end())
    {
        entry->second.Destroy();
        map.erase(entry);
    }
    loaded.EraseKey(key);
    newlyLoaded.EraseKey(key);
}

void AppendAll(HashKeyedSet<Hash128Key>& to, HashKeyedSet<Hash128Key>& from)
{
    for (const Hash128Key& key : from)
        to.Append(key);
    from.Clear();
}
} // namespace

// The entries are destroyed explicitly before the maps are cleared, as they are in Unload.
GIDataStore::~GIDataStore()
{
    for (auto& entry : m_ProbeSets)
        entry.second.Destroy();
    m_ProbeSets.clear();
    m_NewlyLoadedProbeSets.Clear();
    m_LoadedProbeSets.Clear();
    for (auto& entry : m_Systems)
        entry.second.Destroy();
    m_Systems.clear();
    m_NewlyLoadedSystems.Clear();
    m_LoadedSystems.Clear();
}

bool GIDataStore::LoadInputWorkspace(const core::string& folder, const Hash128& key)
{
    return LoadInto(m_Systems, folder, key, &RadiosityData::inputWorkspace, ReadInputWorkspaceFile,
                    Enlighten::FreeInputWorkspace);
}

bool GIDataStore::LoadVisibility(const core::string& folder, const Hash128& key)
{
    return LoadInto(m_Systems, folder, key, &RadiosityData::visibility, ReadVisibilityFile,
                    Enlighten::FreePrecomputedVisibilityData);
}

bool GIDataStore::LoadClusterAlbedo(const core::string& folder, const Hash128& key)
{
    return LoadInto(m_Systems, folder, key, &RadiosityData::clusterAlbedo, ReadClusterAlbedoFile,
                    Enlighten::FreeClusterAlbedoWorkspaceMaterialData);
}

bool GIDataStore::LoadRadSystemCore(const core::string& folder, const Hash128& key)
{
    return LoadInto(m_Systems, folder, key, &RadiosityData::radiosityCore, ReadRadSystemCoreFile,
                    Enlighten::FreeRadSystemCore);
}

bool GIDataStore::LoadNormalTexture(const core::string& folder, const Hash128& key)
{
    return LoadInto(m_Systems, folder, key, &RadiosityData::normalTexture, ReadNormalTextureFile, ReleaseTexture);
}

bool GIDataStore::LoadTexelIdMap(const core::string& folder, const Hash128& key)
{
    return LoadInto(m_Systems, folder, key, &RadiosityData::texelIdMap, ReadTexelIdMapFile, DestroyGIImage);
}

bool GIDataStore::LoadRadProbeSetCore(const core::string& folder, const Hash128& key)
{
    return LoadInto(m_ProbeSets, folder, key, &ProbeSetData::probeSetCore, ReadRadProbeSetCoreFile,
                    Enlighten::FreeRadProbeSetCore);
}

bool GIDataStore::LoadProbeSetPositions(const core::string& folder, const Hash128& key)
{
    return LoadInto(m_ProbeSets, folder, key, &ProbeSetData::positions, ReadProbeSetPositionsFile,
                    DestroyProbeSetPositions);
}

void GIDataStore::CommitNewlyLoaded()
{
    AppendAll(m_LoadedSystems, m_NewlyLoadedSystems);
    AppendAll(m_LoadedProbeSets, m_NewlyLoadedProbeSets);
}

void GIDataStore::UnloadSystemData(const Hash128& key)
{
    Unload(m_Systems, m_LoadedSystems, m_NewlyLoadedSystems, key);
}

void GIDataStore::UnloadProbeSetData(const Hash128& key)
{
    Unload(m_ProbeSets, m_LoadedProbeSets, m_NewlyLoadedProbeSets, key);
}

// Only committed keys are compared, so one still in a newly loaded set alone is left in place.
// With A and B loaded and B and C wanted, A is unloaded and C is not loaded here. The differences
// are collected before the loops because unloading erases from the loaded sets.
void GIDataStore::UnloadUnwanted(HashKeyedSet<Hash128Key>& wantedSystems, HashKeyedSet<Hash128Key>& wantedProbeSets)
{
    HashSetDifference<Hash128Key, Hash128Key> systems;
    Difference(m_LoadedSystems, wantedSystems, systems);
    for (const Hash128Key& key : systems.removed)
        UnloadSystemData(key.key);
    HashSetDifference<Hash128Key, Hash128Key> probeSets;
    Difference(m_LoadedProbeSets, wantedProbeSets, probeSets);
    for (const Hash128Key& key : probeSets.removed)
        UnloadProbeSetData(key.key);
}
