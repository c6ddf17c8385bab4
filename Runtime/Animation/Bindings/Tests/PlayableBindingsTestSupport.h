// What the managed playable values' tests share: native handles seen as their managed values (the same two words)
// and a fixture with the bindings installed, a director and one graph.
#pragma once
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"

#include "Runtime/Animation/Bindings/AnimatorBindings.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/PlayableGraph.h"

#include <cstring>

template<class Managed, class Native>
Managed ToManaged(const Native& native)
{
    static_assert(sizeof(Managed) == sizeof(Native));
    Managed value;
    std::memcpy(&value, &native, sizeof(value));
    return value;
}

// Installed while the program starts, before any runtime is made.
inline const bool kPlayableBindingsInstalled = InstallAnimatorBindings();

class PlayableBindingsTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kPlayableBindingsInstalled);
        ScriptingRuntimeTest::SetUp();
        DirectorManager::Create();
        graph = DirectorManager::Instance()->CreateGraph();
    }
    void TearDown() override { DirectorManager::Destroy(); }
    VelmoEngine_Playables_PlayableGraph Graph() const
    {
        return ToManaged<VelmoEngine_Playables_PlayableGraph>(PlayableGraph::GetHandle(*graph));
    }

    PlayableGraph* graph = nullptr;
};

// The same with the object model and a scripting manager that knows the engine's classes: for tests whose objects
// (Animators, clips) must resolve by instance id.
class PlayableObjectModelTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kPlayableBindingsInstalled);
        ScriptingObjectModelTest::SetUp();
        manager = MakeManager();
        DirectorManager::Create();
        graph = DirectorManager::Instance()->CreateGraph();
    }
    void TearDown() override
    {
        DirectorManager::Destroy();
        DeleteObjectNow(manager);
    }
    VelmoEngine_Playables_PlayableGraph Graph() const
    {
        return ToManaged<VelmoEngine_Playables_PlayableGraph>(PlayableGraph::GetHandle(*graph));
    }

    MonoManager* manager = nullptr;
    PlayableGraph* graph = nullptr;
};
