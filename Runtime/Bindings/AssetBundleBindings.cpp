// The internal calls of the managed AssetBundle: opening a scene bundle from its file, its scene paths, unloading it.
// A bundle that cannot be opened is logged and answers null; calls on a bundle unloaded already raise
// NullReferenceException.
#include "Runtime/Bindings/AssetBundleWrapper.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/SceneManager/AssetBundle.h"
#include "Runtime/SceneManager/AssetBundleLoading.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

ScriptingObjectPtr AssetBundleWrapper(AssetBundle& bundle)
{
    if (ScriptingObjectPtr existing = ScriptingWrapperForObject(&bundle))
        return existing;
    ScriptingClassPtr klass = FindEngineClassByName("AssetBundle");
    return klass != nullptr ? ScriptingObjectNewBound(klass, &bundle) : nullptr;
}

namespace
{
// Only a bundle object stands behind an AssetBundle wrapper; a destroyed or foreign one raises.
AssetBundle& BundleOrRaise(ScriptingObjectPtr self)
{
    Object& object = NativeOrRaise<Object>(self);
    if (!AssetBundle::IsBundle(&object))
        RaiseNullReferenceExceptionNoMessage();
    return static_cast<AssetBundle&>(object);
}
}  // namespace

extern "C" ScriptingObjectPtr AssetBundle_LoadFromFile(ScriptingStringPtr path)
{
    AssetBundle* bundle = LoadAssetBundleFromFile(path != nullptr ? ManagedStringRefToUtf8(path) : core::string());
    return bundle != nullptr ? AssetBundleWrapper(*bundle) : nullptr;
}

extern "C" ScriptingArrayPtr AssetBundle_GetAllScenePaths(ScriptingObjectPtr self)
{
    const AssetBundleRecord& record = BundleOrRaise(self).GetRecord();
    ScriptingClassPtr stringClass = FindCorlibClassOrLog("System", "String");
    ScriptingArrayPtr paths = ScriptingArrayNew(stringClass, sizeof(ScriptingObjectPtr), static_cast<int64_t>(record.scenePaths.size()));
    for (size_t i = 0; i < record.scenePaths.size(); ++i)
        ScriptingArraySetObject(paths, i, reinterpret_cast<ScriptingObjectPtr>(ScriptingStringFromUtf8(record.scenePaths[i].c_str())));
    return paths;
}

extern "C" void AssetBundle_Unload(ScriptingObjectPtr self, bool unloadAllLoadedObjects)
{
    UnloadAssetBundle(BundleOrRaise(self), unloadAllLoadedObjects);
}
