/*
 * Lets the playables core reach the managed runtime through one static host object that adds no
 * fields of its own. Classes and methods cross it as opaque pointers, managed objects as collector
 * handles: NewInstance and HoldStrong make them, ObjectOf turns them back into objects and Release
 * frees them. The three callback forms meet in Invoke, which works on copies of the handle and
 * frame record. Installing the host registers its address with the core, and removing it clears
 * that registration again.
 */
#include "Runtime/Animation/Bindings/ManagedPlayableScriptHost.h"

#include "Runtime/Animation/Director/PlayableScriptHost.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstring>

namespace
{
// One row of the table below, which CoreClass indexes by enum value: a row out of step with the
// enum would answer with the wrong class and raise no error.
struct CoreClassName
{
    const char* namespaze;
    const char* name;
};
// In the order of PlayableCoreClass.
constexpr CoreClassName kCoreClassNames[kCoreClassCount] = {
    {"VelmoEngine.Playables", "Playable"},
    {"VelmoEngine.Playables", "PlayableBehaviour"},
    {"VelmoEngine.Playables", "PlayableOutput"},
    {"VelmoEngine.Playables", "ScriptPlayableOutput"},
    {"VelmoEngine.Animations", "AnimationPlayableOutput"},
    {"VelmoEngine.Audio", "AudioClipPlayable"},
    {"VelmoEngine.Audio", "AudioMixerPlayable"},
    {"VelmoEngine.Audio", "AudioPlayableOutput"},
};

// An empty handle gives null without asking the collector, so callers need to test one pointer
// only.
ScriptingObjectPtr ObjectOf(const ManagedObjectHandle& handle)
{
    return handle.HasHandle() ? EmbedApiGcHandleGetTarget(handle.gcHandle) : nullptr;
}

class ManagedPlayableScriptHost final : public PlayableScriptHost
{
public:
    // Looked up on each call: the runtime (and its classes) may be started again, and the callers keep what they need.
    ScriptClass CoreClass(PlayableCoreClass which) override
    {
        // The value is used as an array index, so both ends are checked before the table is read.
        if (which < 0 || which >= kCoreClassCount)
            return nullptr;
        return FindClassInAssembly("VelmoEngine.dll", kCoreClassNames[which].namespaze, kCoreClassNames[which].name);
    }
    ScriptClass ClassOf(const ManagedObjectHandle& instance) override
    {
        ScriptingObjectPtr object = ObjectOf(instance);
        return object != nullptr ? EmbedApiObjectGetClass(object) : nullptr;
    }
    ScriptClass ParentOf(ScriptClass klass) override
    {
        return klass != nullptr ? ScriptingClassParent(static_cast<ScriptingClassPtr>(klass)) : nullptr;
    }
    bool IsGeneric(ScriptClass klass) override
    {
        auto* c = static_cast<ScriptingClassPtr>(klass);
        // An instance such as a closed generic type and the open definition both count as generic.
        return c != nullptr && (ScriptingClassIsGenericInstance(c) || ScriptingClassIsGenericDefinition(c));
    }
    // Finds an instance method by exact name, and only one that klass itself declares. An
    // inherited method is found by asking again with the class from ParentOf.
    ScriptMethod FindMethod(ScriptClass klass, const char* name) override
    {
        auto* c = static_cast<ScriptingClassPtr>(klass);
        if (c == nullptr || name == nullptr)
            return nullptr;
        dynamic_array<ScriptingMethodPtr> methods(kMemTempAlloc);
        ScriptingClassMethods(c, methods);
        // The first match wins and parameters are not compared here: with two overloads of one
        // name, Invoke may later decline the one that was picked.
        for (ScriptingMethodPtr method : methods)
            if (ScriptingMethodDeclaringClass(method) == c && ScriptingMethodIsInstance(method) &&
                std::strcmp(ScriptingMethodName(method), name) == 0)
                return const_cast<void*>(static_cast<const void*>(method));
        return nullptr;
    }

    ManagedObjectHandle HoldStrong(void* object) override
    {
        ManagedObjectHandle handle;
        if (object == nullptr)
            return handle;
        // The new collector handle belongs to whoever receives the record, and has to go through
        // Release to let the object be collected.
        handle.gcHandle = EmbedApiGcHandleNew(static_cast<ScriptingObjectPtr>(object), false);
        handle.kind = ManagedObjectHandle::kKindStrongCached;
        return handle;
    }
    ManagedObjectHandle NewInstance(ScriptClass klass) override
    {
        if (klass == nullptr)
            return ManagedObjectHandle();
        ScriptingObjectPtr exception = nullptr;
        ScriptingObjectPtr object = ScriptingObjectNewConstructed(static_cast<ScriptingClassPtr>(klass), &exception);
        // An object whose constructor threw is dropped even if a pointer came back, so no
        // half-constructed behaviour is ever held.
        if (object == nullptr || exception != nullptr)
        {
            ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "A playable behaviour of class %s could not be created.",
                                   ScriptingClassName(static_cast<ScriptingClassPtr>(klass)));
            return ManagedObjectHandle();
        }
        return HoldStrong(object);
    }
    void* TargetOf(const ManagedObjectHandle& handle) override { return ObjectOf(handle); }
    void Release(ManagedObjectHandle& handle) override
    {
        if (handle.HasHandle())
            EmbedApiGcHandleFree(handle.gcHandle);
        // Resetting the caller's record makes a second Release of it a no-op instead of a double
        // free.
        handle = ManagedObjectHandle();
    }

    void Call(const ManagedObjectHandle& instance, ScriptMethod method, const PlayableHandle& handle) override
    {
        // The call takes the address of a writable value, so a copy is passed and the caller's
        // const handle stays untouched whatever the managed method does with its parameter.
        PlayableHandle value = handle;
        Invoke(instance, method, &value, nullptr, nullptr, 1);
    }
    void CallWithFrame(const ManagedObjectHandle& instance, ScriptMethod method, const PlayableHandle& handle,
                       const FrameData& data) override
    {
        PlayableHandle value = handle;
        FrameData frame = data;
        Invoke(instance, method, &value, &frame, nullptr, 2);
    }
    void CallWithPlayerData(const ManagedObjectHandle& instance, ScriptMethod method, const PlayableHandle& handle,
                            const FrameData& data, void* playerData) override
    {
        PlayableHandle value = handle;
        FrameData frame = data;
        Invoke(instance, method, &value, &frame, playerData, 3);
    }

    [[noreturn]] void RaiseArgumentException(const char* message) override { ::RaiseArgumentException("%s", message); }
    [[noreturn]] void RaiseInvalidOperationException(const char* message) override
    {
        ::RaiseInvalidOperationException("%s", message);
    }

private:
    // The playable's handle and the frame record by address, the player data as an object; a method whose
    // parameters are not these is not called (a class may name a method of its own like a callback).
    static void Invoke(const ManagedObjectHandle& instance, ScriptMethod method, PlayableHandle* handle, FrameData* frame,
                       void* playerData, int32_t arguments)
    {
        // A released or empty instance, or a method that FindMethod did not find, makes the
        // callback a silent no-op.
        ScriptingObjectPtr target = ObjectOf(instance);
        if (target == nullptr || method == nullptr)
            return;
        ScriptingMethodCall call = ScriptingMethodCall::OnObject(target, static_cast<ScriptingMethodPtr>(method));
        // A throwing callback must not take the process down with it.
        call.endProcessOnException = false;
        call.AddValueByAddress(handle);
        // The count follows the callback forms: 1 passes the handle, 2 adds the frame record, 3
        // adds the player data. Arguments are added in the order of the managed parameters.
        if (arguments >= 2)
            call.AddValueByAddress(frame);
        if (arguments >= 3)
            call.AddObject(static_cast<ScriptingObjectPtr>(playerData));
        call.InvokeIfArgumentsMatch(nullptr);
    }
};

ManagedPlayableScriptHost g_Host;
}  // namespace

void InstallManagedPlayableScriptHost()
{
    SetPlayableScriptHost(&g_Host);
}

void RemoveManagedPlayableScriptHost()
{
    // A different host installed in the meantime is left in place.
    if (GetPlayableScriptHost() == &g_Host)
        SetPlayableScriptHost(nullptr);
}
