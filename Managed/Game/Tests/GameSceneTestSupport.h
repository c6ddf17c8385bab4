// The game's scene tests: the engine's object model and scripting bridge started once per process over the game's
// assemblies (shut down at the end by the bridge tests' environment, whose log capture they share), real game objects with transforms and script components of the game and its fixtures, one frame driven
// in the player loop's order, and the framework's process-wide context state reset before each test.
#pragma once
#include "Managed/GameTests/SceneTrace.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EngineClockHooks.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptCoroutines.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

#include "Game.gen.h"
#include "GameTests.gen.h"
#include "Managed/Game/Tests/InternalCallBracket.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace game_scene_tests
{
// The scripting manager's list (image names) and the bridge's (assembly names).
inline const char* const kAssemblies[] = {"VelmoEngine.dll", "", "VelmoEngine.UI.dll", "Game.dll", "GameTests.dll"};
inline const char* const kAssemblyNames[] = {"VelmoEngine.dll", "", "VelmoEngine.UI", "Game", "GameTests"};

// The assembly of a namespace of the game's program.
inline const char* AssemblyOf(const std::string& namespaze)
{
    if (namespaze.rfind("GameTests", 0) == 0)
        return "GameTests";
    if (namespaze.rfind("VelmoEngine.UI", 0) == 0 || namespaze.rfind("VelmoEngine.EventSystems", 0) == 0)
        return "VelmoEngine.UI";
    if (namespaze.rfind("VelmoEngine", 0) == 0)
        return "VelmoEngine";
    return "Game";
}

inline bool StartGameScriptingRuntime()
{
    static const bool s_Started = [] {
        const char* arguments[] = {""};
        // Another fixture of the executable (GameTestRuntime.h's) may have started the runtime: use the running one,
        // as a second start fails.
        if (!IsScriptingRuntimeStarted() && !StartScriptingRuntime(CORVAN_PROGRAM_DATA_DIR, CORVAN_PROGRAM_DATA_DIR, 1, arguments))
            return false;
        dynamic_array<core::string> names(kMemScriptManager);
        for (const char* name : kAssemblyNames)
            names.push_back(core::string(name));
        LoadScriptingAssemblies(names);
        // The engine's calls are the process's: the suite that happened to start the runtime does not take them
        // away when it ends.
        EmbedApiKeepInternalCallsOnRestore();
        return true;
    }();
    return s_Started;
}

// The first entry whose message contains the text, or null.
inline const CapturedLog::Entry* FindLogged(const CapturedLog& log, const std::string& text)
{
    for (const CapturedLog::Entry& entry : log.entries)
        if (entry.message.find(text) != std::string::npos)
            return &entry;
    return nullptr;
}

inline double& ClockTime()
{
    static double s_Time = 0.0;
    return s_Time;
}
inline int32_t& ClockFrame()
{
    static int32_t s_Frame = 0;
    return s_Frame;
}

class GameSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartGameScriptingRuntime());
        if (!IsObjectModelInitialized())
            InitializeObjectModel();
        manager = Make<MonoManager>();
        dynamic_array<core::string> names(kMemScriptManager);
        for (const char* name : kAssemblies)
            names.push_back(core::string(name));
        manager->SetAssemblyNames(names);
        manager->PostLoad(0);
        calls = Make<DelayedCallManager>();
        SetGameManagerInSlot(kDelayedCallManagerSlot, calls);
        EngineClockHooks hooks{};
        hooks.fixedTime = [] { return ClockTime(); };
        hooks.frameTime = [] { return ClockTime(); };
        hooks.activeTime = [] { return ClockTime(); };
        hooks.frameCount = [] { return ClockFrame(); };
        SetEngineClockHooks(&hooks);
        Game_ContextStatics_Reset(nullptr);
        RecordingStatics()->s_map = nullptr;
        RecordingStatics()->s_made = nullptr;
        SceneTrace().clear();
    }
    void TearDown() override
    {
        for (int32_t id : nodes)
            if (Object* object = PPtrBase::Resolve(id))
                DestroyGameObjectHierarchy(*static_cast<GameObject*>(object));
        for (int32_t id : made)
            if (Object* object = PPtrBase::Resolve(id))
                DeleteObjectNow(object);
        nodes.clear();
        made.clear();
        Game_ContextStatics_Reset(nullptr);
        SetGameManagerInSlot(kDelayedCallManagerSlot, nullptr);
        DeleteObjectNow(calls);
        for (int32_t id : manager->Scripts())
            if (Object* object = PPtrBase::Resolve(id))
                DeleteObjectNow(object);
        DeleteObjectNow(manager);
        SetEngineClockHooks(nullptr);
    }

    template <class T>
    static T* Make()
    {
        return static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    }

    static GameTests_Scenes_RecordingContext_StaticFields* RecordingStatics()
    {
        return corvan::vm::StaticFieldsOf<GameTests_Scenes_RecordingContext_StaticFields>(ClassIn("GameTests", "GameTests.Scenes", "RecordingContext"));
    }

    // The script of a class of the game, the UI package or the scene fixtures.
    MonoScript* Script(const char* namespaze, const char* className)
    {
        const std::string image = std::string(AssemblyOf(namespaze)) + ".dll";
        MonoScript* script = Make<MonoScript>();
        script->Init(core::string(""), className, namespaze, image.c_str(), false);
        script->PostLoad(0);
        made.push_back(script->GetInstanceID());
        return script;
    }

    // A game object with a transform: a root is inactive until Activate brings its hierarchy's scripts in; a child of
    // a parent is active itself and wakes with its parent.
    GameObject* Node(const char* name, GameObject* parent = nullptr)
    {
        GameObject* go = Make<GameObject>();
        go->SetObjectName(name);
        Transform* transform = Make<Transform>();
        go->AttachComponentQuiet(transform);
        if (parent != nullptr)
        {
            transform->SetParent(static_cast<Transform*>(parent->GetTransformComponent()));
            go->Activate();
        }
        else
            nodes.push_back(go->GetInstanceID());
        return go;
    }

    // A UI element: a 100 x 100 rect transform on a game object of its own, kept and woken as `Node`'s.
    UI::RectTransform* Rect(const char* name, UI::RectTransform* parent = nullptr)
    {
        GameObject* go = Make<GameObject>();
        go->SetObjectName(name);
        auto* rect = Make<UI::RectTransform>();
        go->AttachComponentQuiet(rect);
        rect->SetSizeDelta(Vector2f(100, 100));
        if (parent != nullptr)
        {
            rect->SetParent(parent);
            go->Activate();
        }
        else
            nodes.push_back(go->GetInstanceID());
        return rect;
    }
    // A native component added to the object as loading adds it (no awake of its own).
    template <class T>
    T* AddNative(GameObject& go)
    {
        T* component = Make<T>();
        go.AddComponentInternal(component);
        return component;
    }

    ZiviDozavadod* Attach(GameObject& go, const char* className, const char* namespaze = "GameTests.Scenes")
    {
        ZiviDozavadod* behaviour = Make<ZiviDozavadod>();
        go.AddComponentInternal(behaviour);
        behaviour->SetScript(PPtr<MonoScript>(Script(namespaze, className)));
        return behaviour;
    }

    // One frame: start pass, one fixed step, Update, per-frame calls, LateUpdate, per-frame calls, end of frame.
    void Frame(double step = 0.02)
    {
        calls->RunPass(kRunEarly);
        GetFixedBehaviourManager().RunPass();
        calls->RunPass(kRunInFixedStep);
        GetBehaviourManager().RunPass();
        calls->RunPass(kRunInFrame);
        GetLateBehaviourManager().RunPass();
        calls->RunPass(kRunInFrame);
        calls->RunPass(kRunAtEndOfFrame);
        DrainCoroutineWrapperReleases();
        ClockTime() += step;
        ClockFrame() += 1;
    }

    template <class T>
    static T* Managed(ZiviDozavadod* behaviour)
    {
        return reinterpret_cast<T*>(behaviour->Instance());
    }
    // The class, set up and initialised.
    static VmClassRecord* ClassIn(const char* assembly, const char* namespaze, const char* name)
    {
        VmClassRecord* klass =
            EmbedApiClassFromName(EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), assembly)), namespaze, name);
        if (klass != nullptr)
            corvan::vm::EnsureClassInitialized(klass);
        return klass;
    }
    static CorvanObject* TypeOf(const char* namespaze, const char* name)
    {
        return corvan::vm::GetReflectionTypeObject(ClassIn(AssemblyOf(namespaze), namespaze, name)->byval_arg);
    }
    static VmClassRecord* GameClass(const char* name) { return ClassIn("Game", "Game", name); }

    // A mediation map over a new injection map that binds the game-object type under the root-object name, as an
    // application context does; the recording contexts made from now on use it.
    Game_MediationMap* NewMediation(GameObject* rootObject = nullptr)
    {
        auto* injection = corvan::vm::NewObject<Game_InjectionMap>(GameClass("InjectionMap"));
        Game_InjectionMap_ctor(injection, nullptr);
        auto* map = corvan::vm::NewObject<Game_MediationMap>(GameClass("MediationMap"));
        Game_MediationMap_ctor(map, nullptr);
        map->m_injectionMap = injection;
        if (rootObject != nullptr)
        {
            Game_ContextKey key = Game_ContextKey_RootObject;
            CorvanObject* name = corvan::vm::BoxValue(GameClass("ContextKey"), &key);
            auto* binding = BindIn(injection, TypeOf("VelmoEngine", "GameObject"));
            Game_Binding_ToName(corvan::vm::AsBase<Game_Binding>(Game_InjectionBinding_ToValue(binding, ScriptingWrapperForObject(rootObject), nullptr)),
                                name, nullptr);
        }
        RecordingStatics()->s_map = &map->object;
        return map;
    }
    static Game_InjectionBinding* BindIn(Game_InjectionMap* map, CorvanObject* key)
    {
        return reinterpret_cast<Game_InjectionBinding*>(
            Game_BindingRegistry_Bind_Virtual(corvan::vm::AsBase<Game_BindingRegistry>(map), key));
    }
    // view class -> mediator classes, in order.
    static void BindMediators(Game_MediationMap* map, CorvanObject* viewType, std::initializer_list<CorvanObject*> mediatorTypes)
    {
        Game_Binding* binding = Game_BindingRegistry_Bind_Virtual(corvan::vm::AsBase<Game_BindingRegistry>(map), viewType);
        for (CorvanObject* mediator : mediatorTypes)
            Game_Binding_To(binding, mediator, nullptr);
    }

    std::vector<std::string> TraceWith(const std::string& prefix) const
    {
        std::vector<std::string> result;
        for (const std::string& entry : SceneTrace())
            if (entry.rfind(prefix, 0) == 0)
                result.push_back(entry);
        return result;
    }

    MonoManager* manager = nullptr;
    DelayedCallManager* calls = nullptr;
    std::vector<int32_t> made;
    std::vector<int32_t> nodes;
};
} // namespace game_scene_tests
