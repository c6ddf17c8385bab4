// Method bodies of VelmoEngine.ScriptableObject: the constructor makes sure the object has its engine side.
#include "VelmoEngine.gen.h"

void VelmoEngine_ScriptableObject_ctor(VelmoEngine_ScriptableObject* receiver, const VmMethodRecord*)
{
    VelmoEngine_Object_ctor(corvan::vm::AsBase<VelmoEngine_Object>(receiver), nullptr);
    VelmoEngine_ScriptableObject_Internal_CreateScriptableObject(receiver, nullptr);
}
