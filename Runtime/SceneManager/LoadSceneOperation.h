// LoadSceneOperation: loads one scene on the loading thread (its preload list, its shared-assets
// file, then its level file), integrates the assets on the main thread in time slices, and, once
// activation is allowed, adds the scene to the loaded ones or replaces them and wakes the scene's
// objects in their class groups.
#pragma once
#include <cstdint>
#include "Runtime/Serialize/PostLoadQueue.h"
#include "Runtime/SceneManager/LoadOperation.h"

class LoadedScene;
struct TypeRecord;
struct MessageKey;

// Sent with the build index to every active game object after a single load.
extern MessageKey kOnLevelWasLoaded;

enum SceneLoadMode : int32_t
{
    kSceneLoadSingle = 0,
    kSceneLoadAdditive = 1,
    kSceneLoadFirstScene = 2,
};

class LoadSceneOperation : public LoadOperation
{
public:
    // Takes a reference to the scene.
    LoadSceneOperation(MemoryLabel label, LoadedScene& scene, const core::string& levelFile, SceneLoadMode mode, bool mustCompleteNextFrame);
    ~LoadSceneOperation() override;

    bool GetAllowSceneActivation() const override { return m_AllowActivation; }
    void SetAllowSceneActivation(bool allow) override { m_AllowActivation = allow; }
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }
    void ReportLoadTimes(float performMs, float mainThreadMs, float timeSlicedMs, float totalMs) override;
    void Perform() override;
    bool IntegrateTimeSliced(int32_t budgetMs) override;
    void IntegrateMainThread() override;
    core::string GetDebugName() override { return m_LevelFile; }
    // The scene's objects wait in the post-load queue, unregistered, until the scene activates.
    void CollectHeldObjects(dynamic_array<Object*>& objects, dynamic_array<int32_t>& instanceIDs) override;

    LoadedScene& GetScene() const { return *m_Scene; }
    SceneLoadMode GetLoadMode() const { return m_Mode; }

private:
    void LoadPreloadList(dynamic_array<int32_t>& preload);
    void ReplaceLoadedScenes();
    void AwakeLoadedScene();
    // Materials, sprites, textures, meshes and clips in a level file are assets, not scene objects.
    bool IsLevelAsset(const TypeRecord* type) const;
    enum { kLevelAssetTypeCount = 6 };
    const TypeRecord* m_LevelAssetTypes[kLevelAssetTypeCount];

    LoadedScene* m_Scene;
    core::string m_LevelFile;
    PostLoadQueue m_PostLoadQueue;
    SceneLoadMode m_Mode;
    bool m_AllowActivation;
    bool m_SlicesFinished;
    bool m_MustCompleteNextFrame;
};
