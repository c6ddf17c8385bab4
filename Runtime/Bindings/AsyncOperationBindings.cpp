// The internal calls of the managed AsyncOperation and of the bundle requests derived from it. Each managed operation
// holds one reference to its engine operation in its native-pointer field; its finalizer gives it back through
// InternalDestroy, which clears the field first so that nothing can release it twice.
#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Bindings/AssetBundleWrapper.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/SceneManager/AssetBundle.h"
#include "Runtime/SceneManager/AssetBundleOperations.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// The engine operation of a managed operation; a null object or one without an operation raises "GetRef".
template<class T = AsyncOperation>
T& OperationOf(ScriptingObjectPtr self)
{
    AsyncOperation* operation = self != nullptr ? static_cast<AsyncOperation*>(ScriptingObjectToNative(self)) : nullptr;
    T* typed = dynamic_cast<T*>(operation);
    if (typed == nullptr)
        RaiseNullReferenceExceptionFormatted("GetRef");
    return *typed;
}

// The loaded assets whose wrappers are of the class the request asked for (any class when it named none), in load
// order; only the first when firstOnly.
void CollectRequestedAssets(AssetBundleAssetLoadOperation& operation, bool firstOnly, dynamic_array<ScriptingObjectPtr>& out)
{
    dynamic_array<int32_t> loaded;
    operation.GetLoadedAssets(loaded);
    ScriptingClassPtr requested = static_cast<ScriptingClassPtr>(const_cast<void*>(operation.GetRequestedClass()));
    for (int32_t id : loaded)
    {
        Object* object = PPtrBase::Resolve(id);
        ScriptingObjectPtr wrapper = object != nullptr ? ScriptingWrapperForObject(object) : nullptr;
        if (wrapper == nullptr)
            continue;
        if (requested != nullptr && !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), requested))
            continue;
        out.push_back(wrapper);
        if (firstOnly)
            return;
    }
}
} // namespace

extern "C" void AsyncOperation_InternalDestroy(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    void* native = ScriptingObjectToNative(self);
    if (native == nullptr)
        return;
    ScriptingSetNativePointer(self, nullptr);
    static_cast<AsyncOperation*>(native)->Release();
}

extern "C" bool AsyncOperation_get_isDone(ScriptingObjectPtr self)
{
    return OperationOf(self).IsDone();
}

extern "C" float AsyncOperation_get_progress(ScriptingObjectPtr self)
{
    return OperationOf(self).GetProgress();
}

extern "C" int32_t AsyncOperation_get_priority(ScriptingObjectPtr self)
{
    return OperationOf(self).GetPriority();
}

// The negative value is reported before the operation is looked at, so a script hears of both faults.
extern "C" void AsyncOperation_set_priority(ScriptingObjectPtr self, int32_t priority)
{
    if (priority < 0)
    {
        VELMO_LOG_ERROR("Priority can't be set to negative value");
        priority = 0;
    }
    OperationOf(self).SetPriority(priority);
}

extern "C" bool AsyncOperation_get_allowSceneActivation(ScriptingObjectPtr self)
{
    return OperationOf(self).GetAllowSceneActivation();
}

extern "C" void AsyncOperation_set_allowSceneActivation(ScriptingObjectPtr self, bool allow)
{
    OperationOf(self).SetAllowSceneActivation(allow);
}

// Blocks the main thread while the loading queue works towards the bundle. An operation that nothing queued would
// never finish: once the queue has nothing left to do, the answer is null instead of waiting for ever.
extern "C" ScriptingObjectPtr AssetBundleCreateRequest_get_assetBundle(ScriptingObjectPtr self)
{
    PreloadManager& loading = LoadingThreadManagerInstance();
    for (;;)
    {
        AssetBundleCreateOperation& operation = OperationOf<AssetBundleCreateOperation>(self);
        if (operation.IsDone())
        {
            // Only a bundle object may stand where scripts expect an AssetBundle.
            Object* bundle = PPtrBase::Resolve(operation.GetAssetBundleInstanceID());
            return AssetBundle::IsBundle(bundle) ? AssetBundleWrapper(*static_cast<AssetBundle*>(bundle)) : nullptr;
        }
        if (!loading.HasPendingWork())
            return nullptr;
        loading.UpdatePreloading();
    }
}

extern "C" void AssetBundleCreateRequest_DisableCompatibilityChecks(ScriptingObjectPtr self)
{
    OperationOf<AssetBundleCreateOperation>(self).DisableCompatibilityChecks();
}

extern "C" ScriptingObjectPtr AssetBundleRequest_get_asset(ScriptingObjectPtr self)
{
    dynamic_array<ScriptingObjectPtr> assets;
    CollectRequestedAssets(OperationOf<AssetBundleAssetLoadOperation>(self), true, assets);
    return assets.empty() ? nullptr : assets[0];
}

extern "C" ScriptingArrayPtr AssetBundleRequest_get_allAssets(ScriptingObjectPtr self)
{
    dynamic_array<ScriptingObjectPtr> assets;
    CollectRequestedAssets(OperationOf<AssetBundleAssetLoadOperation>(self), false, assets);
    ScriptingArrayPtr array = ScriptingArrayNew(GetCoreScriptingClasses().object, sizeof(ScriptingObjectPtr), static_cast<int64_t>(assets.size()));
    for (size_t i = 0; i < assets.size(); ++i)
        ScriptingArraySetObject(array, i, assets[i]);
    return array;
}
