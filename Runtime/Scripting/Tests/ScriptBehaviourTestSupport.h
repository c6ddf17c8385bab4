// Script behaviours on real game objects over the test assembly's scripts, a delayed-call queue in its slot, a
// clock the test moves, and one frame driven in the player loop's order.
#pragma once
#include "Managed/ScriptingTests/ScriptTrace.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EngineClockHooks.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptCoroutines.h"
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

#include <string>
#include <vector>

// Time and frame number live in function statics because the hooks are plain functions without
// captures. Installing the hooks does not reset them, so both carry on from one test to the next
// in the same process.
struct TestClock
{
    static double& Time()
    {
        static double s_Time = 0.0;
        return s_Time;
    }
    static int32_t& Frame()
    {
        static int32_t s_Frame = 0;
        return s_Frame;
    }
    static void Install()
    {
        // The three time hooks share one value, so fixed, frame and active time cannot drift apart
        // in a test.
        EngineClockHooks hooks{};
        hooks.fixedTime = [] { return Time(); };
        hooks.frameTime = [] { return Time(); };
        hooks.activeTime = [] { return Time(); };
        hooks.frameCount = [] { return Frame(); };
        SetEngineClockHooks(&hooks);
    }
};

class ScriptBehaviourTest : public ScriptingObjectModelTest
{
protected:
    // The call queue is in its slot and the clock is installed before a test makes its first
    // behaviour. The trace is cleared last, so it starts empty.
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        manager = MakeManager();
        calls = Make<DelayedCallManager>();
        SetGameManagerInSlot(kDelayedCallManagerSlot, calls);
        TestClock::Install();
        ScriptTrace().clear();
    }
    // Game objects go first, while the scripts, the queue and the manager their behaviours use
    // still exist. Ids are resolved again because a test may already have destroyed the object,
    // which is then skipped. The slot is emptied before the queue is deleted, so it does not keep
    // a dead pointer.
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
        SetGameManagerInSlot(kDelayedCallManagerSlot, nullptr);
        DeleteObjectNow(calls);
        DeleteObjectNow(manager);
        SetEngineClockHooks(nullptr);
    }

    // Makes a script asset for a class of the test assembly. The class need not exist: tests pass
    // unknown names to get a script without a usable class.
    MonoScript* Script(const char* className, int32_t executionOrder = 0)
    {
        MonoScript* script = Make<MonoScript>();
        script->Init(core::string(""), className, "ScriptingTests", "ScriptingTests.dll", false);
        script->SetExecutionOrder(executionOrder);
        script->PostLoad(0);
        made.push_back(script->GetInstanceID());
        return script;
    }

    // An inactive game object with a transform; Activate brings its behaviours in.
    GameObject* Node(const char* name = "node")
    {
        GameObject* go = Make<GameObject>();
        go->SetObjectName(name);
        Transform* transform = Make<Transform>();
        go->AttachComponentQuiet(transform);
        nodes.push_back(go->GetInstanceID());
        return go;
    }

    // The component is added before the script is set, so the assignment already sees the game
    // object and can refuse a class that does not fit one. The behaviour is not listed in made,
    // since it goes with its game object.
    ZiviDozavadod* Attach(GameObject& go, MonoScript* script)
    {
        ZiviDozavadod* behaviour = Make<ZiviDozavadod>();
        go.AddComponentInternal(behaviour);
        behaviour->SetScript(PPtr<MonoScript>(script));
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
        // The clock moves only after the last pass, so all passes of one frame see the same time
        // and frame number.
        TestClock::Time() += step;
        TestClock::Frame() += 1;
    }

    // The trace entries of one behaviour, without its id.
    std::vector<std::string> CallsOf(const Object& object) const
    {
        // The colon belongs to the prefix: without it, id 12 would also match the entries of id
        // 123.
        const std::string prefix = std::to_string(object.GetInstanceID()) + ":";
        std::vector<std::string> result;
        for (const std::string& entry : ScriptTrace())
            if (entry.compare(0, prefix.size(), prefix) == 0)
                result.push_back(entry.substr(prefix.size()));
        return result;
    }
    static std::vector<std::string> Names(std::initializer_list<const char*> names)
    {
        return std::vector<std::string>(names.begin(), names.end());
    }

    MonoManager* manager = nullptr;
    DelayedCallManager* calls = nullptr;
    // Objects that stand alone and are deleted one by one; nodes holds game objects, which are
    // destroyed with their whole hierarchy.
    std::vector<int32_t> made;
    std::vector<int32_t> nodes;
};
