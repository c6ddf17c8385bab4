// The loaded GI data of the scenes: per radiosity-system hash a RadiosityData, per probe-set hash a
// ProbeSetData, and the sets of keys loaded and newly loaded.
#pragma once
#include <map>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/GI/Enlighten/HashKeyedSet.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"

class GIDataStore
{
public:
    typedef std::map<Hash128, RadiosityData> SystemMap;
    typedef std::map<Hash128, ProbeSetData> ProbeSetMap;

    GIDataStore() = default;
    ~GIDataStore();
    GIDataStore(const GIDataStore&) = delete;
    GIDataStore& operator=(const GIDataStore&) = delete;

    // Each runs one reader (not quiet, solver -1) into the key's entry, made when missing; false, the
    // map as it was, when the reader fails.
    bool LoadInputWorkspace(const core::string& folder, const Hash128& key);
    bool LoadVisibility(const core::string& folder, const Hash128& key);
    bool LoadClusterAlbedo(const core::string& folder, const Hash128& key);
    bool LoadRadSystemCore(const core::string& folder, const Hash128& key);
    bool LoadNormalTexture(const core::string& folder, const Hash128& key);
    bool LoadTexelIdMap(const core::string& folder, const Hash128& key);
    bool LoadRadProbeSetCore(const core::string& folder, const Hash128& key);
    bool LoadProbeSetPositions(const core::string& folder, const Hash128& key);

    void CommitNewlyLoaded();
    void UnloadSystemData(const Hash128& key);
    void UnloadProbeSetData(const Hash128& key);
    void UnloadUnwanted(HashKeyedSet<Hash128Key>& wantedSystems, HashKeyedSet<Hash128Key>& wantedProbeSets);

    HashKeyedSet<Hash128Key>& LoadedSystems() { return m_LoadedSystems; }
    HashKeyedSet<Hash128Key>& NewlyLoadedSystems() { return m_NewlyLoadedSystems; }
    HashKeyedSet<Hash128Key>& LoadedProbeSets() { return m_LoadedProbeSets; }
    HashKeyedSet<Hash128Key>& NewlyLoadedProbeSets() { return m_NewlyLoadedProbeSets; }
    SystemMap& Systems() { return m_Systems; }
    ProbeSetMap& ProbeSets() { return m_ProbeSets; }

private:
    HashKeyedSet<Hash128Key> m_LoadedSystems{kMemDefault};
    HashKeyedSet<Hash128Key> m_NewlyLoadedSystems{kMemDefault};
    SystemMap m_Systems;
    HashKeyedSet<Hash128Key> m_LoadedProbeSets{kMemDefault};
    HashKeyedSet<Hash128Key> m_NewlyLoadedProbeSets{kMemDefault};
    ProbeSetMap m_ProbeSets;
};
