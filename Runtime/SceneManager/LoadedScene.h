// LoadedScene: the record of one scene: its path, name, build index and load state, its root
// Transforms (a list in the order they joined) and its four per-scene managers (game-manager slots
// 24..27). Records are reference counted: the scene manager's array holds the first reference,
// load operations hold theirs; the last release frees the record. Main thread only, apart from
// the loading thread reading the shared-assets file name and the label of a scene it loads.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/BaseClasses/Transform/SceneRootLink.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/EngineString.h"

class Object;
class PostLoadQueue;
class Transform;

enum SceneLoadState : int32_t
{
    kSceneNotLoaded = 0,
    kSceneLoading = 1,
    kSceneLoaded = 2,
    kSceneUnloading = 3,
};

enum { kSceneManagerCount = 4, kFirstSceneManagerSlot = 24 };

class LoadedScene
{
public:
    // Made with VELMO_NEW under `label`; one reference for the maker.
    LoadedScene(MemoryLabel label, int32_t handle);
    ~LoadedScene();
    LoadedScene(const LoadedScene&) = delete;
    LoadedScene& operator=(const LoadedScene&) = delete;

    static LoadedScene* Create(MemoryLabel label);
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    MemoryLabel GetMemoryLabel() const { return m_Label; }
    int32_t GetHandle() const { return m_Handle; }
    // Sets the path and the name (the last path component without its extension) together.
    void SetPath(const core::string& path);
    const core::string& GetPath() const { return m_Path; }
    const core::string& GetName() const { return m_Name; }
    void SetSharedAssetsFile(const core::string& file) { m_SharedAssetsFile = file; }
    const core::string& GetSharedAssetsFile() const { return m_SharedAssetsFile; }
    void SetBuildIndex(int32_t index) { m_BuildIndex = index; }
    int32_t GetBuildIndex() const { return m_BuildIndex; }
    void SetLoadState(SceneLoadState state) { m_LoadState = state; }
    SceneLoadState GetLoadState() const { return m_LoadState; }
    uint64_t GetSceneCullingMask() const { return m_SceneCullingMask; }
    const uint8_t* GetIdentifier() const { return m_Identifier; }

    // Roots ---------------------------------------------------------------------------------
    // Appends the transform unless it is in a root list already; a transform with a game object
    // raises the root-entered event.
    static void AddRootTransform(LoadedScene& scene, Transform& transform);
    bool HasRoots() const { return !m_Roots.IsEmptyHead(); }
    Transform* FirstRoot() const;
    size_t RootCount() const;
    // The roots in list order (for callers that change the list while walking it).
    template<class Visit>
    void ForEachRoot(Visit visit) const
    {
        for (SceneRootLink* link = m_Roots.next; link != &m_Roots;)
        {
            SceneRootLink* next = link->next;
            visit(*link->owner);
            link = next;
        }
    }
    // Moves every root of source, in order, to the end of this scene's list.
    void TakeRootsOf(LoadedScene& source);
    void UnlinkAllRoots();

    // Managers ------------------------------------------------------------------------------
    int32_t GetManagerID(int index) const { return m_Managers[index]; }
    void SetManagerID(int index, int32_t instanceID) { m_Managers[index] = instanceID; }
    // The manager object, loaded when needed; null when none.
    Object* GetManager(int index) const;
    // The managers of a loaded scene from its queue, made fresh for every slot that has none.
    static void CollectManagers(LoadedScene& scene, const PostLoadQueue& queue);
    // Each manager that resolves goes into its game-manager slot.
    static void InstallManagers(LoadedScene& scene);
    // Destroys the managers that resolve and clears their identifiers.
    void DestroyManagers();

private:
    MemoryLabel m_Label;
    std::atomic<int32_t> m_RefCount;
    int32_t m_Handle;
    core::string m_Path;
    core::string m_Name;
    core::string m_SharedAssetsFile;
    uint8_t m_Identifier[16];
    int32_t m_BuildIndex;
    SceneLoadState m_LoadState;
    int32_t m_Managers[kSceneManagerCount];
    SceneRootLink m_Roots;
    uint64_t m_SceneCullingMask;
};

// Unlinks the transform from its root list (when linked) and clears its scene.
void UnlinkSceneRoot(Transform& transform);
