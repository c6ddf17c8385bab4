// Test fixture for the Animator: the native classes, the transform dispatchers, a fresh director and the process's
// binding cache (as the animation module makes it), with game objects carrying Animators made and destroyed per test.
#pragma once
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Animation/Animator/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/BindingCache.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"

// Each test gets its own instance of this fixture, and TearDown undoes SetUp in reverse order,
// with the game objects going first.
class AnimatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureNativeClassesRegistered();
        TransformChangeDispatch::CreateInstance();
        TransformHierarchyChangeDispatch::CreateInstance();
        Transform::InitializeClass();
        DirectorManager::Create();
        director = DirectorManager::Instance();
        // With jobs off, a test can read its pass counters straight after running the callbacks,
        // without waiting for anything.
        director->SetUseJobs(false);
        CreateBindingCache();
    }
    void TearDown() override
    {
        // The Animators must go while the director, binding cache and dispatchers still exist.
        for (GameObject* go : m_GameObjects)
            DestroyGameObjectHierarchy(*go);
        m_GameObjects.clear();
        DestroyBindingCache();
        DirectorManager::Destroy();
        TransformHierarchyChangeDispatch::DestroyInstance();
        TransformChangeDispatch::DestroyInstance();
    }

    // The new object goes to the back of the list, where tests that destroy it early find it. They
    // must also pop it, or TearDown would destroy it a second time.
    Animator* NewAnimator(const char* name = "Animated")
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        m_GameObjects.push_back(go);
        return static_cast<Animator*>(AddComponents(*go, Animator::GetTypeRecordStatic(), nullptr, nullptr));
    }
    // The handle's target is dereferenced unchecked, so the Animator and its graph must still be
    // alive.
    static PlayableGraph& GraphOf(Animator& animator)
    {
        return *static_cast<PlayableGraph*>(animator.GetGraphHandle().Target());
    }
    static AnimationPlayableOutput& OutputOf(Animator& animator)
    {
        return *static_cast<AnimationPlayableOutput*>(animator.GetOutputHandle().Target());
    }

    // Borrowed from the singleton that SetUp creates, so it is not deleted here.
    DirectorManager* director = nullptr;
    // Each entry must still be alive when TearDown runs.
    std::vector<GameObject*> m_GameObjects;
};
