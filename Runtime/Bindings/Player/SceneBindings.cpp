// VelmoEngine.SceneManagement.Scene and SceneManager over the runtime scene manager, and the three scene events the
// engine raises into managed code: a scene loaded and awake, a scene unloaded, the active scene changed.
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Scripting/OwnedNativePointer.h"

#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/SceneManager/LoadedScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/SceneLoading.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// Null when no scene has the handle.
ScriptingStringPtr SceneGetNameInternal(int32_t handle)
{
    LoadedScene* scene = RuntimeSceneManagerInstance().GetSceneByHandle(handle);
    return scene != nullptr ? ScriptingStringFromUtf8(scene->GetName().c_str()) : nullptr;
}

// The handle is written through the caller's pointer instead of being returned. 0 stands for no
// active scene, the same value RaiseActiveSceneChanged passes for a missing scene.
void SceneManagerGetActiveScene(int32_t* handle)
{
    LoadedScene* scene = RuntimeSceneManagerInstance().GetActiveScene();
    *handle = scene != nullptr ? scene->GetHandle() : 0;
}

// The queued load's managed operation, which holds the engine operation's reference; null when none was made.
ScriptingObjectPtr SceneManagerLoadSceneAsyncNameIndexInternal(ScriptingStringPtr name, int32_t buildIndex, bool additive, bool mustCompleteNextFrame)
{
    // From here on this function holds one reference to a non-null operation, and each path below
    // must either release it or hand it to the wrapper, never both.
    AsyncOperation* operation = LoadSceneByNameOrIndex(ManagedStringRefToUtf8(name), buildIndex, additive ? kSceneLoadAdditive : kSceneLoadSingle,
                                                       mustCompleteNextFrame);
    if (operation == nullptr)
        return nullptr;
    // The class may be absent from the core class table, so it is tested before an object is made
    // of it; an absent class and a failed creation both end in the branch below.
    ScriptingClassPtr klass = GetCoreScriptingClasses().asyncOperation;
    ScriptingObjectPtr wrapper = klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
    if (wrapper == nullptr)
    {
        // No wrapper exists whose finalizer could give the reference back, so it is released here;
        // otherwise the operation would leak.
        operation->Release();
        return nullptr;
    }
    // The wrapper keeps the operation's reference until its finalizer releases it.
    SetOwnedNativePointer(wrapper, operation);
    return wrapper;
}

// The gate shared by the three raisers below. When the current thread is not attached to the
// scripting runtime, or the managed method cannot be called, the event is dropped, not kept for
// later.
bool CanRaiseSceneEvents(const CoreScriptingMethod& method)
{
    return ScriptingIsThreadAttached() && method.IsCallable();
}

// The unnamed queue parameter is there only to fit the callback's signature; managed code receives
// just the handle and the mode.
void RaiseSceneLoaded(int32_t handle, PostLoadQueue*, int32_t mode)
{
    const CoreScriptingMethod& method = GetCoreScriptingClasses().sceneManager_Internal_SceneLoaded;
    if (!CanRaiseSceneEvents(method))
        return;
    // The engine's mode becomes 1 for additive and 0 for anything else, held in a local because
    // the argument is passed by address.
    int32_t managedMode = mode == kSceneLoadAdditive ? 1 : 0;
    ScriptingMethodCall call(method.method);
    // Arguments are added in the order of the managed method's parameters, and the variables
    // behind the addresses must live until Invoke returns.
    call.AddValueByAddress(&handle);
    call.AddValueByAddress(&managedMode);
    // Set before Invoke, so that an exception thrown by a managed scene handler does not end the
    // process.
    call.endProcessOnException = false;
    call.Invoke(nullptr);
}

void RaiseSceneUnloaded(int32_t handle)
{
    const CoreScriptingMethod& method = GetCoreScriptingClasses().sceneManager_Internal_SceneUnloaded;
    if (!CanRaiseSceneEvents(method))
        return;
    ScriptingMethodCall call(method.method);
    call.AddValueByAddress(&handle);
    call.endProcessOnException = false;
    call.Invoke(nullptr);
}

void RaiseActiveSceneChanged(LoadedScene* previous, LoadedScene* next)
{
    const CoreScriptingMethod& method = GetCoreScriptingClasses().sceneManager_Internal_ActiveSceneChanged;
    if (!CanRaiseSceneEvents(method))
        return;
    // A missing scene is passed as handle 0: when a scene with handle 7 becomes active and none
    // was before, managed code gets 0 and 7.
    int32_t previousHandle = previous != nullptr ? previous->GetHandle() : 0;
    int32_t nextHandle = next != nullptr ? next->GetHandle() : 0;
    ScriptingMethodCall call(method.method);
    call.AddValueByAddress(&previousHandle);
    call.AddValueByAddress(&nextHandle);
    call.endProcessOnException = false;
    call.Invoke(nullptr);
}
} // namespace

void InstallSceneEvents()
{
    // Each callback is registered only if it is not there yet, so a repeated call does not make
    // managed code receive the same event twice.
    EngineCallbacks& callbacks = GetEngineCallbacks();
    if (!callbacks.sceneObjectsAwakened.IsRegistered(&RaiseSceneLoaded))
        callbacks.sceneObjectsAwakened.Register(&RaiseSceneLoaded);
    if (!callbacks.sceneUnloaded.IsRegistered(&RaiseSceneUnloaded))
        callbacks.sceneUnloaded.Register(&RaiseSceneUnloaded);
    if (!callbacks.activeSceneChanged.IsRegistered(&RaiseActiveSceneChanged))
        callbacks.activeSceneChanged.Register(&RaiseActiveSceneChanged);
}

void RegisterSceneBindingsInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.SceneManagement.Scene::GetNameInternal", corvan::vm::InternalCallOf<&SceneGetNameInternal>()},
        {"VelmoEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene", corvan::vm::InternalCallOf<&SceneManagerGetActiveScene>()},
        {"VelmoEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal",
         corvan::vm::InternalCallOf<&SceneManagerLoadSceneAsyncNameIndexInternal>()},
    };
    RegisterInternalCalls(kCalls);
}
