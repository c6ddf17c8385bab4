// VelmoEngine.Resources over the game's resource manager (objects stored under a path) and the built-in resource
// list (the engine's own objects by file name).
#include "Runtime/Bindings/Player/PlayerBindings.h"

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Player/BuiltinResourceManager.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/SceneManager/AsyncProcessingHooks.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// The object's wrapper when its class is the requested one or derives from it; else, for a game object, its first
// component of that class, inactive ones included.
ScriptingObjectPtr MatchingWrapper(Object& object, ScriptingClassPtr klass)
{
    ScriptingObjectPtr wrapper = ScriptingWrapperForObject(&object);
    if (wrapper != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
        return wrapper;
    if (!object.Is<GameObject>())
        return nullptr;
    const GameObject& gameObject = static_cast<const GameObject&>(object);
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velmo::Component* component = gameObject.GetComponentAtIndex(i);
        ScriptingObjectPtr candidate = component != nullptr ? ScriptingWrapperForObject(component) : nullptr;
        if (candidate != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(candidate), klass))
            return candidate;
    }
    return nullptr;
}

// The first object stored under the path (case of A to Z aside, "\" read as "/") that is of the type or, for a game
// object, has a component of it; null without a message when none is.
ScriptingObjectPtr ResourcesLoad(ScriptingStringPtr path, ScriptingObjectPtr type)
{
    ScriptingNullCheck(type);
    ScriptingClassPtr klass = ScriptingClassFromReflectionType(type);
    auto* resources = static_cast<ResourceManager*>(GameManagerInSlotIfLoaded(kResourceManagerSlot));
    if (klass == nullptr || resources == nullptr)
        return nullptr;
    core::string key = ManagedStringRefToUtf8(path);
    for (size_t i = 0; i < key.size(); ++i)
        if (key[i] == '\\')
            key[i] = '/';
    ScriptingObjectPtr found = nullptr;
    for (const ResourceContainerEntry& entry : resources->FindByPath(key))
    {
        Object* object = PPtrBase::Resolve(entry.second.GetInstanceID());
        if (object == nullptr)
            continue;
        resources->PreloadDependencies(object->GetInstanceID());
        if ((found = MatchingWrapper(*object, klass)) != nullptr)
            break;
    }
    // What the object needs made beside the loading (its procedural textures) is done when the call returns.
    WaitForAsyncProcessingQueue();
    return found;
}

// The built-in object of the managed type's engine class under that file name, when its wrapper is of the type.
ScriptingObjectPtr ResourcesGetBuiltinResource(ScriptingObjectPtr type, ScriptingStringPtr path)
{
    ScriptingNullCheck(type);
    const core::string name = ManagedStringRefToUtf8(path);
    if (name.empty())
        RaiseArgumentException("Invalid path");
    ScriptingClassPtr klass = ScriptingClassFromReflectionType(type);
    const TypeRecord* native = klass != nullptr ? NativeTypeForScriptClass(klass) : nullptr;
    if (native == nullptr)
        return nullptr;
    Object* object = BuiltinResourceManagerInstance().LoadBuiltinByPath(native, name.c_str());
    ScriptingObjectPtr wrapper = object != nullptr ? ScriptingWrapperForObject(object) : nullptr;
    return wrapper != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass) ? wrapper : nullptr;
}
} // namespace

void RegisterResourcesInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Resources::Load", corvan::vm::InternalCallOf<&ResourcesLoad>()},
        {"VelmoEngine.Resources::GetBuiltinResource", corvan::vm::InternalCallOf<&ResourcesGetBuiltinResource>()},
    };
    RegisterInternalCalls(kCalls);
}
