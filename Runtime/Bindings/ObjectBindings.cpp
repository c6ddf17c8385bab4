// VelmoEngine.Object: name and destruction.
#include "Runtime/Bindings/BindingChecks.h"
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
