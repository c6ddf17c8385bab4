/*
 * Keeps lookup tables of pointers to bundle records and load requests that others own, and answers
 * scene, preload and asset-collection questions from them. Registering a bundle fills three
 * tables, by bundle name, scene path and plain scene name, and removal clears them by record
 * pointer. One recursive lock guards all the tables, so a method holding it may call another that
 * takes it. The preload closure walks from bundle to bundle through those tables, then asks the
 * persistent manager for types and file positions to fix the load order.
 */
#include "Runtime/SceneManager/AssetBundleManager.h"
#include "Runtime/BaseClasses/InstanceIdMap.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/SceneManager/AssetBundleNames.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/Serialize/PersistentManager.h"
#include <algorithm>
#include <strings.h>

namespace
{
// MonoScript's persistent ClassID: scripts load first.
constexpr int32_t kMonoScriptClassID = 115;

bool EndsWithNoCase(const core::string& text, const char* suffix)
{
    const size_t length = strlen(suffix);
    return text.size() >= length && strcasecmp(text.c_str() + text.size() - length, suffix) == 0;
}

// The registry lock covers the whole lookup, but the answer is a snapshot: the object may come or
// go once the lock is released.
bool IsLoaded(int32_t id)
{
    LockObjectRegistry();
    InstanceIdMap* map = GetInstanceIdMap();
    const bool loaded = map != nullptr && map->Find(id) != nullptr;
    UnlockObjectRegistry();
    return loaded;
}
}  // namespace

AssetBundleManager& AssetBundleManagerInstance()
{
    static AssetBundleManager manager;
    return manager;
}

namespace
{
// Bundles and requests belong to the runtime that opened them.
RegisterRuntimeInitializeAndCleanup s_AssetBundleManagerCleanup(nullptr, [](void*) { AssetBundleManagerInstance().Clear(); });
}  // namespace

AssetBundleLoadRequest::~AssetBundleLoadRequest()
{
    AssetBundleManagerInstance().RemovePendingRequest(this);
}

// A name without '/' is looked up as a plain scene name, anything else as a path. The result
// points at the registered record itself, so it is good only while that bundle stays registered.
const AssetBundleRecord* AssetBundleManager::FindSceneBundle(const core::string& sceneName, core::string& scenePath)
{
    RecursiveMutex::AutoLock lock(m_Lock);
    if (strchr(sceneName.c_str(), '/') == nullptr)
    {
        auto found = m_ScenesByName.find(sceneName);
        if (found == m_ScenesByName.end())
            return nullptr;
        // The name table leads only to the bundle, so its scenes are searched again for the full
        // path: "Town" finds "Assets/Scenes/Town.velmo". The first match in the bundle's order
        // wins.
        for (const core::string& path : found->second->scenePaths)
        {
            const core::string plain = StripPathExtension(LastPathComponent(path));
            if (plain.size() == sceneName.size() && strcasecmp(plain.c_str(), sceneName.c_str()) == 0)
            {
                scenePath = path;
                break;
            }
        }
        return found->second;
    }
    // A path that has both the "Assets/" start and the ".velmo" end, in any letter case, is used
    // as given; a shorter form such as "Scenes/Town" is first expanded by ToFullScenePath.
    const bool full = strncasecmp(sceneName.c_str(), "Assets/", 7) == 0 && EndsWithNoCase(sceneName, ".velmo");
    const core::string key = full ? sceneName : BuildSettings::ToFullScenePath(sceneName);
    auto found = m_ScenesByPath.find(key);
    if (found == m_ScenesByPath.end())
        return nullptr;
    scenePath = found->first;
    return found->second;
}

bool AssetBundleManager::GetSceneFileInBundle(const core::string& sceneName, core::string& scenePath, core::string& filePath)
{
    // Copied out under the lock, so the path can be built after the lock is released without
    // touching a record that may be gone.
    core::string firstFile;
    {
        RecursiveMutex::AutoLock lock(m_Lock);
        const AssetBundleRecord* bundle = FindSceneBundle(sceneName, scenePath);
        if (bundle == nullptr || bundle->archiveFiles.empty())
            return false;
        firstFile = bundle->archiveFiles[0];
    }
    // For "Scenes/Town" this gives "BuildPlayer-Town" under the mount path of the bundle's first
    // file. Whether that file exists is not checked here.
    core::string name("BuildPlayer-");
    name.append(StripPathExtension(LastPathComponent(sceneName)));
    filePath = JoinPaths(ArchiveMountPath(firstFile), name);
    return true;
}

void AssetBundleManager::CollectPendingRequestRoots(dynamic_array<int32_t>& out)
{
    // The set sorts the ids and drops those held by several requests. They are appended to out,
    // whose earlier contents stay.
    std::set<int32_t> ids;
    {
        RecursiveMutex::AutoLock lock(m_Lock);
        dynamic_array<int32_t> held(kMemTempAlloc);
        for (const AssetBundleLoadRequest* request : m_PendingRequests)
        {
            if (!request->IsDone())
                continue;
            held.clear();
            request->CollectHeldIDs(held);
            ids.insert(held.begin(), held.end());
        }
    }
    for (int32_t id : ids)
        out.push_back(id);
}

// Reads the name table without locking, so the caller must hold m_Lock. The given bundle, which
// may be null, is tried first, then the names in order; names with no registered bundle are passed
// over.
const AssetBundleRecord* AssetBundleManager::BundleHolding(int32_t id, const AssetBundleRecord* bundle, const dynamic_array<core::string>& names)
{
    if (bundle != nullptr && bundle->assetRanges.count(id) != 0)
        return bundle;
    // An id the bundle does not hold comes from one of the bundles it depends on.
    for (const core::string& name : names)
    {
        auto found = m_BundlesByName.find(name);
        if (found != m_BundlesByName.end() && found->second->assetRanges.count(id) != 0)
            return found->second;
    }
    return nullptr;
}

// Walks the preload ranges depth first with an explicit stack, starting from the ids passed in,
// then replaces those ids with the sorted closure.
void AssetBundleManager::CollectPreloadClosure(const AssetBundleRecord* bundle, const dynamic_array<core::string>& dependencies,
                                               dynamic_array<int32_t>& ids, bool scriptsOnly)
{
    struct Work
    {
        // Each pending id carries the bundle it was reached from and that bundle's dependency
        // names, since the search for its holder depends on where it was found.
        int32_t id;
        const AssetBundleRecord* bundle;
        const dynamic_array<core::string>* names;
    };
    std::set<int32_t> visited;
    std::vector<Work> stack;
    auto seed = [&](const int32_t* begin, const int32_t* end, const AssetBundleRecord* from, const dynamic_array<core::string>* names) {
        for (const int32_t* it = begin; it != end; ++it)
            if (visited.insert(*it).second && !IsLoaded(*it))
                stack.push_back(Work{*it, from, names});
    };
    seed(ids.begin(), ids.end(), bundle, &dependencies);
    {
        RecursiveMutex::AutoLock lock(m_Lock);
        while (!stack.empty())
        {
            const Work work = stack.back();
            stack.pop_back();
            const AssetBundleRecord* holder = BundleHolding(work.id, work.bundle, *work.names);
            // An id that no bundle holds stays in the closure; it just leads no further.
            if (holder == nullptr)
                continue;
            const std::pair<int32_t, int32_t> range = holder->assetRanges.at(work.id);
            // A range must lie inside the table: with 10 entries, (8, 2) passes and (8, 3) is
            // skipped, as 11 exceeds 10. The sum is taken in size_t, after the sign tests, so
            // large 32-bit values don't overflow a signed int.
            if (range.first < 0 || range.second < 0 || size_t(range.first) + size_t(range.second) > holder->preloadTable.size())
                continue;
            const int32_t* start = holder->preloadTable.begin() + range.first;
            // The entries are now searched from the holder and its own dependencies, which is how
            // the walk reaches bundles the first one doesn't name.
            seed(start, start + range.second, holder, &holder->dependencies);
        }
    }

    dynamic_array<int32_t> closure(kMemTempAlloc);
    for (int32_t id : visited)
        closure.push_back(id);
    dynamic_array<const TypeRecord*> classes(kMemTempAlloc);
    dynamic_array<FileObjectRef> references(kMemTempAlloc);
    PersistentManager* persistent = PersistentManagerInstance();
    if (persistent != nullptr)
        persistent->GetStoredClassesAndRefs(closure, classes, references);
    // Brings both lists to the closure's length, so index i is valid in all three even without a
    // persistent manager. A missing type counts as no script.
    classes.resize(closure.size(), nullptr);
    references.resize(closure.size(), FileObjectRef{-1, 0});
    struct Ordered
    {
        int32_t id;
        bool script;
        FileObjectRef where;
    };
    std::vector<Ordered> order;
    for (size_t i = 0; i < closure.size(); ++i)
    {
        const bool script = classes[i] != nullptr && classes[i]->classID == kMonoScriptClassID;
        if (!scriptsOnly || script)
            order.push_back(Ordered{closure[i], script, references[i]});
    }
    // Scripts lead whatever their file: a script at (file 3, id 1) comes before assets at (2, 1)
    // and (2, 5). Equal positions keep the ascending id order that the visited set gave.
    std::stable_sort(order.begin(), order.end(), [](const Ordered& a, const Ordered& b) {
        if (a.script != b.script)
            return a.script;
        if (a.where.fileIndex != b.where.fileIndex)
            return a.where.fileIndex < b.where.fileIndex;
        return a.where.localIdentifier < b.where.localIdentifier;
    });
    ids.clear();
    for (const Ordered& entry : order)
        ids.push_back(entry.id);
}

void AssetBundleManager::AddBundle(const AssetBundleRecord* bundle)
{
    RecursiveMutex::AutoLock lock(m_Lock);
    // A record added later under the same bundle name, scene path or plain scene name takes over
    // that entry. The tables keep the pointer, so the record must stay at its address until it is
    // removed.
    m_BundlesByName[bundle->name] = bundle;
    for (const core::string& path : bundle->scenePaths)
    {
        m_ScenesByPath[path] = bundle;
        m_ScenesByName[StripPathExtension(LastPathComponent(path))] = bundle;
    }
}

void AssetBundleManager::RemoveBundle(const AssetBundleRecord* bundle)
{
    RecursiveMutex::AutoLock lock(m_Lock);
    // Compares record pointers instead of names, so the record's text fields play no part in
    // finding its entries.
    for (auto* table : {&m_BundlesByName, &m_ScenesByPath, &m_ScenesByName})
        std::erase_if(*table, [bundle](const auto& entry) { return entry.second == bundle; });
}

const AssetBundleRecord* AssetBundleManager::FindBundle(const core::string& name)
{
    RecursiveMutex::AutoLock lock(m_Lock);
    auto found = m_BundlesByName.find(name);
    return found != m_BundlesByName.end() ? found->second : nullptr;
}

void AssetBundleManager::AddPendingRequest(const AssetBundleLoadRequest* request)
{
    RecursiveMutex::AutoLock lock(m_Lock);
    m_PendingRequests.insert(request);
}

void AssetBundleManager::RemovePendingRequest(const AssetBundleLoadRequest* request)
{
    RecursiveMutex::AutoLock lock(m_Lock);
    m_PendingRequests.erase(request);
}

size_t AssetBundleManager::GetPendingRequestCount()
{
    RecursiveMutex::AutoLock lock(m_Lock);
    return m_PendingRequests.size();
}

// Drops pointers only, as the records and requests belong to their owners; one that removes itself
// afterwards simply finds no entry.
void AssetBundleManager::Clear()
{
    RecursiveMutex::AutoLock lock(m_Lock);
    m_BundlesByName.clear();
    m_PendingRequests.clear();
    m_ScenesByPath.clear();
    m_ScenesByName.clear();
}
