// Method bodies of VelmoEngine.ScriptableObject: the constructor makes sure the object has its engine side.
#include "VelmoEngine.gen.h"

void VelmoEngine_ScriptableObject_ctor(VelmoEngine_ScriptableObject* receiver, const VmMethodRecord*)
{
    VelmoEngine_Object_ctor(corvan::vm::AsBase<VelmoEngine_Object>(receiver), nullptr);
    VelmoEngine_ScriptableObject_Internal_CreateScriptableObject(receiver, nullptr);
}

// public static ScriptableObject CreateInstance(Type type) => CreateInstanceFromType(type);
VelmoEngine_ScriptableObject* VelmoEngine_ScriptableObject_CreateInstance_Type(System_Type* type, const VmMethodRecord*)
{
    return VelmoEngine_ScriptableObject_CreateInstanceFromType(type, nullptr);
}
