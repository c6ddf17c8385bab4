// Game tests on real scene objects: game objects with transforms (and sprite renderers), the game's script
// components run by the engine's behaviour managers and coroutines, and frames stepped by hand in the player loop's
// order with a clock the test moves. The frame's game time reaches managed code as Time.deltaTime, the same clock the
// coroutines' waits count, so tweens and step sequences meet as they do in the player.
#pragma once

#include "Managed/Game/Tests/GameScriptingManager.h"
#include "Managed/Game/Tests/GameTestRuntime.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EngineClockHooks.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptCoroutines.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

#include <string>
#include <vector>

namespace game_tests
{
struct SceneClock
{
    double time = 0.0;
    float step = 0.0f;
    int32_t frame = 0;
};
inline SceneClock& Clock()
{
    static SceneClock clock;
    return clock;
}
inline float ClockDeltaTime() { return Clock().step; }

class GameSceneTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        EmbedApiAddInternalCall("VelmoEngine.Time::get_deltaTime()", corvan::vm::InternalCallOf<&ClockDeltaTime>());
        manager = MakeGameScriptingManager();
        calls = Make<DelayedCallManager>();
        SetGameManagerInSlot(kDelayedCallManagerSlot, calls);
        Clock() = SceneClock{};
        EngineClockHooks hooks{};
        hooks.fixedTime = [] { return Clock().time; };
        hooks.frameTime = [] { return Clock().time; };
        hooks.activeTime = [] { return Clock().time; };
        hooks.frameCount = [] { return Clock().frame; };
        SetEngineClockHooks(&hooks);
    }
    void TearDown() override
    {
        // The tween layer's runner and everything the case made go, so the next case starts from an empty scene; the
        // tweens of the destroyed targets are dropped by the next step.
        if (Game_TweenRunner* runner = Game_Tweens_get_Runner(nullptr); runner != nullptr && AsObject(runner)->cachedPtr != 0)
            nodes.push_back(GameObjectId(VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(runner), nullptr)));
        for (int32_t id : nodes)
            if (Object* object = PPtrBase::Resolve(id))
                DestroyGameObjectHierarchy(*static_cast<GameObject*>(object));
        Game_Tweens_Advance(0.0f, nullptr);
        for (int32_t id : made)
            if (Object* object = PPtrBase::Resolve(id))
                DeleteObjectNow(object);
        nodes.clear();
        made.clear();
        SetGameManagerInSlot(kDelayedCallManagerSlot, nullptr);
        DeleteObjectNow(calls);
        DeleteObjectNow(manager);
        SetEngineClockHooks(nullptr);
        GameTest::TearDown();
    }

    template<class T>
    T* Make()
    {
        return MakeEngineObject<T>();
    }

    // An active game object with a transform.
    GameObject* Node(const char* name = "node")
    {
        GameObject* go = Make<GameObject>();
        go->SetObjectName(name);
        Transform* transform = Make<Transform>();
        go->AttachComponentQuiet(transform);
        nodes.push_back(go->GetInstanceID());
        go->Activate();
        return go;
    }
    template<class T>
    T* AddNative(GameObject& go)
    {
        T* component = Make<T>();
        go.AddComponentInternal(component);
        return component;
    }
    // The managed wrapper of a native object, as the game's code holds it.
    template<class Managed>
    static Managed* Wrapper(Object* object)
    {
        return reinterpret_cast<Managed*>(ScriptingWrapperForObject(object));
    }
    static VelmoEngine_Transform* TransformOf(GameObject& go) { return Wrapper<VelmoEngine_Transform>(go.GetTransformComponent()); }

    // A component of one of the game's script classes (or of another assembly's) on the game object, its managed
    // instance made.
    template<class Managed>
    Managed* AddScript(GameObject& go, const char* className, const char* namespaze = "Game", const char* assembly = "Game.dll")
    {
        MonoScript* script = Make<MonoScript>();
        script->Init(core::string(""), className, namespaze, assembly, false);
        script->PostLoad(0);
        made.push_back(script->GetInstanceID());
        ZiviDozavadod* behaviour = Make<ZiviDozavadod>();
        go.AddComponentInternal(behaviour);
        behaviour->SetScript(PPtr<MonoScript>(script));
        return Wrapper<Managed>(behaviour);
    }

    // One frame of `step` seconds: the clock moves first (the frame's delta is its length), then the start pass,
    // Update, the per-frame calls and coroutines, LateUpdate and the end of the frame.
    void Frame(float step)
    {
        Clock().step = step;
        Clock().time += step;
        Clock().frame += 1;
        calls->RunPass(kRunEarly);
        GetBehaviourManager().RunPass();
        calls->RunPass(kRunInFrame);
        GetLateBehaviourManager().RunPass();
        calls->RunPass(kRunInFrame);
        calls->RunPass(kRunAtEndOfFrame);
        DrainCoroutineWrapperReleases();
    }
    void Frames(int32_t count, float step)
    {
        for (int32_t i = 0; i < count; ++i)
            Frame(step);
    }

    static int32_t GameObjectId(VelmoEngine_GameObject* go)
    {
        return reinterpret_cast<Object*>(AsObject(go)->cachedPtr)->GetInstanceID();
    }
    template<class T>
    static VelmoEngine_Object* AsObject(T* managed)
    {
        return reinterpret_cast<VelmoEngine_Object*>(managed);
    }

    MonoManager* manager = nullptr;
    DelayedCallManager* calls = nullptr;
    std::vector<int32_t> made;
    std::vector<int32_t> nodes;
};
} // namespace game_tests
