/*
 * Ties an engine object and its managed wrapper together in both directions: the object's handle
 * record leads to the wrapper, and a pointer slot inside the wrapper leads back. Requests for a
 * wrapper return the bound one or choose a managed class, allocate an object and pass it to
 * ScriptingBindWrapper, which settles races under the registry lock. Native records that are not
 * engine objects use the same slot and handle type but take no lock. The type search goes through
 * the same request path, so searching can create wrappers.
 */
#include "Runtime/Scripting/ScriptingObjectBinding.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Returned by reference so that one expression serves both storing and clearing. There is no null
// test: the wrapper must exist.
void*& NativePointerField(ScriptingObjectPtr wrapper)
{
    return *reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(wrapper) + kScriptingNativePointerOffset);
}

uint32_t AcquireStrong(void* wrapper)
{
    return EmbedApiGcHandleNew(static_cast<ScriptingObjectPtr>(wrapper), true);
}

void* HandleTarget(uint32_t handle)
{
    return EmbedApiGcHandleGetTarget(handle);
}

void ReleaseHandle(uint32_t handle)
{
    EmbedApiGcHandleFree(handle);
}

void ClearWrapperPointer(void* wrapper)
{
    NativePointerField(static_cast<ScriptingObjectPtr>(wrapper)) = nullptr;
}

// The guard of the registry lock around a bind.
struct RegistryLock
{
    RegistryLock() { LockObjectRegistry(); }
    ~RegistryLock() { UnlockObjectRegistry(); }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;
};

// Objects live in the scene: active game objects and components on them; script objects of scriptable-object
// scripts count without a game object; other objects are assets and count.
bool IsLiveInScene(Object& object)
{
    if (object.Is<GameObject>())
        return static_cast<GameObject&>(object).ComputeActiveInHierarchy();
    // Game objects were answered above, so whatever is not a component here counts as an asset.
    if (!object.Is<Velmo::Component>())
        return true;
    const TypeRecord* script = FindTypeByName("ZiviDozavadod");
    // Such a script can be a component without a game object, and the last test of this function
    // would then reject it. Its kind is known only through the wrapper's class, so without a
    // wrapper or a cache entry it is judged like an ordinary component.
    if (script != nullptr && object.IsDerivedFrom(script) && object.IsWrapperOwnedByScript())
    {
        if (const ScriptingObjectPtr wrapper = ManagedHandleTarget(object.GetManagedObjectHandle()))
        {
            const MonoScriptCache* cache = FindScriptCache(ScriptCacheKey(ScriptingObjectGetClass(wrapper)));
            if (cache != nullptr && cache->scriptType == kScriptTypeScriptableObject)
                return true;
        }
    }
    GameObject* gameObject = static_cast<Velmo::Component&>(object).GetGameObject();
    return gameObject != nullptr && gameObject->ComputeActiveInHierarchy();
}
} // namespace

void InstallManagedWrapperHooks()
{
    ManagedWrapperHooks hooks{};
    hooks.acquireStrongHandle = &AcquireStrong;
    hooks.getHandleTarget = &HandleTarget;
    hooks.releaseHandle = &ReleaseHandle;
    hooks.clearWrapperObjectPointer = &ClearWrapperPointer;
    SetManagedWrapperHooks(&hooks);
}

void UninstallManagedWrapperHooks()
{
    SetManagedWrapperHooks(nullptr);
}

void ManagedHandleAcquire(ManagedObjectHandle& handle, ScriptingObjectPtr object, int32_t kind)
{
    // The kind is stored even for a null object, so the record stays readable: ManagedHandleTarget
    // then finds a null cache or no handle. A handle already in the record is overwritten, not
    // freed, so release it first.
    handle.kind = kind;
    if (object == nullptr)
    {
        handle.gcHandle = ManagedObjectHandle::kNoHandle;
        handle.cachedWrapper = nullptr;
        return;
    }
    // The raw pointer may be cached only with the pinned handle, which keeps the object alive and
    // in place. A weak record caches nothing and has to ask the collector each time.
    handle.gcHandle = kind == kManagedHandleWeak ? EmbedApiGcHandleNewWeak(object, false) : EmbedApiGcHandleNew(object, true);
    handle.cachedWrapper = kind == kManagedHandleStrong ? object : nullptr;
}

void ManagedHandleRelease(ManagedObjectHandle& handle)
{
    if (handle.gcHandle != ManagedObjectHandle::kNoHandle)
        EmbedApiGcHandleFree(handle.gcHandle);
    // Replaces the cached pointer along with the handle; once the handle is freed, nothing here
    // keeps that object alive.
    handle = ManagedObjectHandle();
}

ScriptingObjectPtr ManagedHandleTarget(const ManagedObjectHandle& handle)
{
    if (handle.kind == kManagedHandleStrong)
        return static_cast<ScriptingObjectPtr>(handle.cachedWrapper);
    if (handle.gcHandle != ManagedObjectHandle::kNoHandle)
        return EmbedApiGcHandleGetTarget(handle.gcHandle);
    return nullptr;
}

void ScriptingSetNativePointer(ScriptingObjectPtr wrapper, void* native)
{
    NativePointerField(wrapper) = native;
}

int32_t ScriptingObjectInstanceID(ScriptingObjectPtr wrapper)
{
    // The slot is untyped, and this cast expects an Object in it. Objects made by
    // ScriptingWrapperForNativeRecord hold a record's address there instead, so they must not be
    // passed in.
    const Object* native = static_cast<const Object*>(ScriptingObjectToNative(wrapper));
    return native != nullptr ? native->GetInstanceID() : 0;
}

ScriptingObjectPtr ScriptingBindWrapper(ScriptingObjectPtr wrapper, Object* object)
{
    // Held over the test and both writes: otherwise two threads could each find the object unbound
    // and each bind their own wrapper. The destructor unlocks on both return paths.
    RegistryLock lock;
    if (ScriptingObjectPtr existing = ManagedHandleTarget(object->GetManagedObjectHandle()))
        return existing;
    // The way back is set before the object is given the wrapper, so one reached through the
    // object's handle already knows its object.
    ScriptingSetNativePointer(wrapper, object);
    object->BindManagedWrapper(wrapper);
    return wrapper;
}

ScriptingObjectPtr ScriptingObjectNewBound(ScriptingClassPtr klass, Object* object)
{
    ScriptingObjectPtr wrapper = ScriptingObjectNew(klass);
    // The result can be a different object from the one just allocated, when another thread bound
    // first; callers must use the returned pointer.
    return wrapper != nullptr ? ScriptingBindWrapper(wrapper, object) : nullptr;
}

ScriptingObjectPtr ScriptingWrapperForObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ScriptingObjectPtr existing = ManagedHandleTarget(object->GetManagedObjectHandle()))
        return existing;
    // Tested after the existing wrapper, so a script object whose instance is already bound still
    // gets it; just the making of a new one is refused.
    if (object->IsWrapperOwnedByScript())
        return nullptr;
    const ScriptingManager* manager = ScriptingManagerInstance();
    if (manager == nullptr)
        return nullptr;
    // Walks from the object's own type towards the root and stops before Object itself. If the
    // type has no managed class but its base has one, the second pass binds an object of the
    // base's class.
    for (const TypeRecord* type = object->GetTypeRecord(); type != nullptr && type != Object::GetTypeRecordStatic();
         type = type->base)
    {
        if (ScriptingClassPtr klass = manager->ManagedClassForNativeType(type))
            return ScriptingObjectNewBound(klass, object);
    }
    return nullptr;
}

ScriptingObjectPtr ScriptingWrapperForInstanceID(int32_t instanceID)
{
    return instanceID != 0 ? ScriptingWrapperForObject(PPtrBase::Resolve(instanceID)) : nullptr;
}

ScriptingObjectPtr ScriptingWrapperForNativeRecord(ManagedObjectHandle& record, ScriptingClassPtr klass)
{
    if (record.gcHandle != ManagedObjectHandle::kNoHandle)
    {
        if (ScriptingObjectPtr target = ManagedHandleTarget(record))
            return target;
        // Here the weak target has been collected, but the handle still occupies an entry. It must
        // be freed before the acquire below overwrites its number.
        ManagedHandleRelease(record);
    }
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    if (object == nullptr)
        return nullptr;
    // The new handle is strong even if the old one was weak, so from now on the object lives until
    // the record is released.
    ManagedHandleAcquire(record, object, kManagedHandleStrong);
    // The object keeps the address of the record itself, so the record must stay where it is for
    // as long as the object may use it.
    ScriptingSetNativePointer(object, &record);
    return object;
}

ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectPtr systemType, int32_t mode)
{
    ScriptingClassPtr klass = ScriptingClassFromReflectionType(systemType);
    if (klass == nullptr)
    {
        VELMO_LOG_ERROR("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const TypeRecord* native = NativeTypeForScriptClass(klass);
    if (native == nullptr)
    {
        const core::string message = FormatString(
            "FindAllObjectsOfType: The type has to be derived from VelmoEngine.Object. Type is %s.", ScriptingClassName(klass));
        VELMO_LOG_ERROR(message.c_str());
        return nullptr;
    }
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectObjectsOfType(native, objects, true);
    dynamic_array<ScriptingObjectPtr> kept(kMemTempAlloc);
    for (Object* object : objects)
    {
        // Tests a single bit, in both modes: flags of 5 skip the object, flags of 3 do not.
        if ((object->GetHideFlags() & 4u) != 0)
            continue;
        if (mode == kFindSceneObjects && (object->IsPersistent() || !IsLiveInScene(*object)))
            continue;
        ScriptingObjectPtr wrapper = ScriptingWrapperForObject(object);
        // The native type may be broader than the managed class asked for, so each wrapper's own
        // class is checked too. Objects that can have no wrapper, such as scripts without an
        // instance, drop out here.
        if (wrapper != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
            kept.push_back(wrapper);
    }
    return ScriptingArrayFromObjects(kept.data(), kept.size(), klass);
}
