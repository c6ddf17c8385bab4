// VelmoEngine.Object: name, hide flags, copies, destruction, existence and the searches by type.
#include "Runtime/BaseClasses/InstanceIdMap.h"
#include "Runtime/BaseClasses/Instantiation/Instantiate.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Scripting/ScriptingObjectDestruction.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

// Managed code reads an engine object's instance id straight from the object, at this offset: right after the
// pointer to its virtual table (the binding tests check it against GetInstanceID).
extern "C" int32_t Object_GetOffsetOfInstanceIDInCPlusPlusObject()
{
    return static_cast<int32_t>(sizeof(void*));
}

extern "C" ScriptingStringPtr Object_GetName(ScriptingObjectPtr self)
{
    return ScriptingStringFromUtf8(NativeOrRaise<Object>(self).GetObjectName());
}

extern "C" void Object_SetName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Object& object = NativeOrRaise<Object>(self);
    object.SetObjectName(ManagedStringRefToUtf8(name).c_str());
}

// Destroying null or an object already gone is not an error: there is nothing left to do.
extern "C" void Object_Destroy(ScriptingObjectPtr object, float delay)
{
    const int32_t instanceID = ScriptingObjectInstanceID(object);
    if (instanceID != 0)
        DestroyObjectDelayedFromScript(instanceID, delay);
}

extern "C" void Object_DestroyImmediate(ScriptingObjectPtr object, bool allowDestroyingAssets)
{
    if (Object* native = NativeOrNull<Object>(object))
        DestroyObjectNowFromScript(native, allowDestroyingAssets);
}

// DestroyObject is Destroy under its older name.
extern "C" void Object_DestroyObject(ScriptingObjectPtr object, float delay)
{
    Object_Destroy(object, delay);
}

extern "C" ScriptingArrayPtr Object_FindObjectsOfType(ScriptingObjectPtr type)
{
    return FindAllObjectsOfType(type, kFindSceneObjects);
}

extern "C" ScriptingArrayPtr Object_FindSceneObjectsOfType(ScriptingObjectPtr type)
{
    return FindAllObjectsOfType(type, kFindSceneObjects);
}

extern "C" ScriptingArrayPtr Object_FindObjectsOfTypeIncludingAssets(ScriptingObjectPtr type)
{
    return FindAllObjectsOfType(type, kFindObjectsIncludingAssets);
}

// A live registered object, else one a loaded file holds (loading it would give an object).
extern "C" bool Object_DoesObjectWithInstanceIDExist(int32_t instanceID)
{
    if (instanceID == 0)
        return false;
    bool live = false;
    {
        LockObjectRegistry();
        if (const InstanceIdMap* map = GetInstanceIdMap())
            live = map->Find(instanceID) != nullptr;
        UnlockObjectRegistry();
    }
    if (live)
        return true;
    PersistentManager* persistent = PersistentManagerInstance();
    return persistent != nullptr && persistent->IsObjectStoredInLoadedFile(instanceID);
}

extern "C" int32_t Object_GetHideFlags(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(NativeOrRaise<Object>(self).GetHideFlags());
}

extern "C" void Object_SetHideFlags(ScriptingObjectPtr self, int32_t flags)
{
    NativeOrRaise<Object>(self).ApplyHideFlags(static_cast<uint32_t>(flags));
}

// Copies. The parent of the parented forms is required: a null or destroyed one raises before the source is looked at.
namespace
{
ScriptingObjectPtr WrapperOrNull(Object* object)
{
    return object != nullptr ? ScriptingWrapperForObject(object) : nullptr;
}
}  // namespace

extern "C" ScriptingObjectPtr Object_CloneSingle(ScriptingObjectPtr source)
{
    return WrapperOrNull(CloneObject(NativeOrRaise<Object>(source)));
}

extern "C" ScriptingObjectPtr Object_CloneSingleWithParent(ScriptingObjectPtr source, ScriptingObjectPtr parent,
                                                           bool keepWorldPlacement)
{
    Transform& under = NativeOrRaise<Transform>(parent);
    return WrapperOrNull(CloneObjectWithParent(NativeOrRaise<Object>(source), under, keepWorldPlacement));
}

extern "C" ScriptingObjectPtr Object_InstantiateSingle(ScriptingObjectPtr source, const Vector3f* position,
                                                       const Quaternionf* rotation)
{
    return WrapperOrNull(InstantiateObject(NativeOrRaise<Object>(source), *position, *rotation));
}

extern "C" ScriptingObjectPtr Object_InstantiateSingleWithParent(ScriptingObjectPtr source, ScriptingObjectPtr parent,
                                                                 const Vector3f* position, const Quaternionf* rotation)
{
    Transform& under = NativeOrRaise<Transform>(parent);
    return WrapperOrNull(InstantiateObjectWithParent(NativeOrRaise<Object>(source), under, *position, *rotation));
}
