// AssetBundleManager: what loaded asset bundles offer (bundles by name, their scenes by path and by plain name, the
// asset-load requests in flight), asked by the scene loader and the unused-asset collection, and the load order of a
// scene's preload list across bundle dependencies. An opened AssetBundle object (AssetBundle.LoadFromFile,
// AssetBundleLoading.h) registers its record while it is open; tests register records too.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <vector>
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct AssetBundleRecord
{
    core::string name;
    dynamic_array<core::string> archiveFiles;  // the bundle archive's files; empty without an archive
    dynamic_array<core::string> scenePaths;    // in order
    dynamic_array<int32_t> preloadTable;
    std::map<int32_t, std::pair<int32_t, int32_t>> assetRanges;  // asset id -> (start, count) in the preload table
    dynamic_array<core::string> dependencies;
};

class AssetBundleLoadRequest
{
public:
    // Leaves the manager's pending set, so the manager never reaches a freed request (an owner whose own members
    // the set's readers use takes it out itself first).
    virtual ~AssetBundleLoadRequest();
    virtual bool IsDone() const = 0;
    virtual void CollectHeldIDs(dynamic_array<int32_t>& out) const = 0;  // both of its id lists
};

class AssetBundleManager
{
public:
    // The bundle of a scene (plain name, or a path), with the scene's full path; null when no bundle holds it.
    const AssetBundleRecord* FindSceneBundle(const core::string& sceneName, core::string& scenePath);
    bool GetSceneFileInBundle(const core::string& sceneName, core::string& scenePath, core::string& filePath);
    // The ids held by finished pending requests, ascending, each once.
    void CollectPendingRequestRoots(dynamic_array<int32_t>& out);
    // ids: the scene's preload ids in; out the closure across bundle dependencies, MonoScripts first, then by file
    // and local identifier (scriptsOnly keeps only the MonoScripts).
    void CollectPreloadClosure(const AssetBundleRecord* bundle, const dynamic_array<core::string>& dependencies, dynamic_array<int32_t>& ids,
                               bool scriptsOnly);

    // The bundle registered under a name; null when none is.
    const AssetBundleRecord* FindBundle(const core::string& name);

    // Registration: an opened AssetBundle object's record while the object lives (tests register records too).
    void AddBundle(const AssetBundleRecord* bundle);
    // Takes out every entry that names the record; entries another record replaced stay.
    void RemoveBundle(const AssetBundleRecord* bundle);
    void AddPendingRequest(const AssetBundleLoadRequest* request);
    // Takes the request out of the pending set (nothing when it is not in it).
    void RemovePendingRequest(const AssetBundleLoadRequest* request);
    size_t GetPendingRequestCount();
    // Every table emptied; the runtime's clean-up does it, so a restarted runtime starts with no bundle.
    void Clear();

private:
    const AssetBundleRecord* BundleHolding(int32_t id, const AssetBundleRecord* bundle, const dynamic_array<core::string>& names);

    RecursiveMutex m_Lock;
    std::map<core::string, const AssetBundleRecord*> m_BundlesByName;
    std::set<const AssetBundleLoadRequest*> m_PendingRequests;
    std::map<core::string, const AssetBundleRecord*> m_ScenesByPath;
    std::map<core::string, const AssetBundleRecord*> m_ScenesByName;
};

AssetBundleManager& AssetBundleManagerInstance();
