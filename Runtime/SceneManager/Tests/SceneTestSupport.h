// Test helpers for scenes: a fixture with a fresh persistent manager, scene manager and loading
// thread per test, a fake clock for the integration budgets, the player's level steps in their
// least form, and game objects with Transforms.
#pragma once
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/SceneManagerHooks.h"
#include "Runtime/Serialize/Tests/PersistenceTestSupport.h"

namespace scene_test
{
// Read by the loading thread too.
inline std::atomic<uint64_t> s_FakeNs{0};
inline bool s_UseFakeClock = false;
inline std::vector<std::string> s_Steps;

inline uint64_t FakeClock()
{
    return s_FakeNs.load();
}
inline void AdvanceClockMs(uint64_t ms)
{
    s_FakeNs += ms * 1000000u;
}

// The player's level unloading, least form: game objects that are neither persistent nor marked
// "don't unload" go (roots first), the loaded scenes are dropped.
inline void UnloadCurrentLevel()
{
    s_Steps.push_back("unload level");
    for (bool rootsOnly : {true, false})
    {
        dynamic_array<Object*> gameObjects(kMemTempAlloc);
        CollectObjectsOfType(GameObject::GetTypeRecordStatic(), gameObjects, true);
        dynamic_array<int32_t> doomed(kMemTempAlloc);
        for (Object* object : gameObjects)
        {
            Transform* transform = static_cast<Transform*>(static_cast<GameObject*>(object)->GetTransformComponent());
            const bool root = transform == nullptr || transform->GetParent() == nullptr;
            if (!object->IsPersistent() && (object->GetHideFlags() & 4u) == 0 && (root || !rootsOnly))
                doomed.push_back(object->GetInstanceID());
        }
        for (int32_t id : doomed)
            DestroyObjectChecked(PPtrBase::Resolve(id), false);
    }
    RuntimeSceneManagerInstance().DropLoadedScenes();
    GetEngineCallbacks().afterUnload.Invoke();
}

inline void AfterLevelLoad()
{
    s_Steps.push_back("after load");
    if (DelayedCallManager* calls = DelayedCallManagerInstance())
        calls->RunPass(16);
}
}  // namespace scene_test

class SceneTest : public PersistenceTest
{
protected:
    void SetUp() override
    {
        PersistenceTest::SetUp();
        scene_test::s_FakeNs = 0;
        scene_test::s_Steps.clear();
        SceneManagerHooks hooks = {};
        hooks.unloadCurrentLevel = &scene_test::UnloadCurrentLevel;
        hooks.runAfterLevelLoadSteps = &scene_test::AfterLevelLoad;
        if (scene_test::s_UseFakeClock)
            hooks.nanoseconds = &scene_test::FakeClock;
        SetSceneManagerHooks(&hooks);
        CreateRuntimeSceneManager();
        scenes = &RuntimeSceneManagerInstance();
    }
    void TearDown() override
    {
        DestroyPreloadManager();
        ClearGameManagerSlots();
        DestroyRuntimeSceneManager();
        SetSceneManagerHooks(nullptr);
        PersistenceTest::TearDown();
    }

    // A game object with a Transform, active, as a root of the scene when given.
    GameObject* MakeGameObject(const char* name, LoadedScene* scene = nullptr, Transform* parent = nullptr)
    {
        GameObject* go = static_cast<GameObject*>(Object::Produce(GameObject::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        Transform* transform = static_cast<Transform*>(Object::Produce(Transform::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        go->AttachComponentQuiet(transform);
        go->SetObjectName(name);
        // Placed before it wakes: a root that wakes outside every scene joins the active one.
        if (parent != nullptr)
            transform->SetParent(parent);
        else if (scene != nullptr)
            LoadedScene::AddRootTransform(*scene, *transform);
        go->SetActive(true);
        return go;
    }
    static Transform& TransformOf(GameObject& go) { return *static_cast<Transform*>(go.GetTransformComponent()); }
    static std::vector<std::string> RootNames(const LoadedScene& scene)
    {
        std::vector<std::string> names;
        scene.ForEachRoot([&](Transform& root) { names.push_back(root.GetGameObject() != nullptr ? root.GetGameObject()->GetObjectName() : "?"); });
        return names;
    }

    RuntimeSceneManager* scenes = nullptr;
};
