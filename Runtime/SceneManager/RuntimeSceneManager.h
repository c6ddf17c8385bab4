// RuntimeSceneManager: the scenes that are loading or loaded (in creation order), the active scene,
// the scenes being integrated right now, and the built-in scene "DontDestroyOnLoad" whose roots
// survive scene replacement. Every root game object belongs to exactly one scene: the manager
// keeps the transforms' root lists through the Transform's scene hooks. One process-wide instance,
// made by its start-up callback (or CreateRuntimeSceneManager). Main thread only.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/OpenHashTable.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/SceneManager/LoadedScene.h"

class Object;

class RuntimeSceneManager
{
public:
    RuntimeSceneManager();
    virtual ~RuntimeSceneManager();
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    // A scene of the array with that handle, else the built-in scene for its handle, else null.
    virtual LoadedScene* GetSceneByHandle(int32_t handle);
    // Moves the source's roots to the end of the destination's list, then unloads the source. A
    // scene merged into itself is refused (logged).
    virtual void MergeScenes(LoadedScene& source, LoadedScene& destination);

    // The active scene; without one, the scene being integrated; else null.
    LoadedScene* GetActiveScene() const;
    bool SetActiveScene(LoadedScene* scene);
    LoadedScene* CreateEmptyScene();
    void CreateEmptySceneAndActivate();
    bool CanUnloadScene(LoadedScene& scene);
    bool UnloadScene(LoadedScene& scene);
    // Destroys the roots and managers and raises the unloaded event; the record stays.
    void UnloadSceneContents(LoadedScene& scene);
    // A scene replaces every loaded one: loaded scenes lose their managers and root lists and leave
    // the array; scenes still loading stay. No scene is active afterwards.
    void DropLoadedScenes();
    // Shut-down: the scenes whose loads never finished are unloaded and released.
    void ReleaseLoadingScenes();
    // The object's game object (or the game object itself) becomes a root of the built-in scene.
    bool MoveToDontDestroyOnLoad(Object* object);
    void CollectDontDestroyOnLoadObjects(core::open_hash_set<int32_t>& instanceIDs);
    void CollectScenes(dynamic_array<LoadedScene*>& scenes) const;

    // Scene loads (the load operations call these).
    void AddScene(LoadedScene& scene);
    void AddLoadingScene(LoadedScene& scene);
    void BeginIntegration(LoadedScene& scene);
    void EndIntegration(LoadedScene& scene, int32_t loadMode);
    // The top of the integration stack, null when nothing is being integrated.
    LoadedScene* GetIntegratingScene() const;

    LoadedScene& GetDontDestroyOnLoadScene() { return m_BuiltinScene; }
    size_t GetSceneCount() const { return m_Scenes.size(); }
    LoadedScene* GetSceneAt(size_t index) const { return m_Scenes[index]; }
    size_t GetLoadingSceneCount() const { return m_LoadingScenes.size(); }

private:
    void RemoveScene(LoadedScene& scene);

    dynamic_array<LoadedScene*> m_Scenes;
    dynamic_array<LoadedScene*> m_LoadingScenes;
    LoadedScene* m_ActiveScene;
    dynamic_array<LoadedScene*> m_IntegrationStack;
    LoadedScene m_BuiltinScene;
};

// The process-wide instance; null before it is made.
RuntimeSceneManager* RuntimeSceneManagerInstanceIfExists();
RuntimeSceneManager& RuntimeSceneManagerInstance();
void CreateRuntimeSceneManager();
void DestroyRuntimeSceneManager();
