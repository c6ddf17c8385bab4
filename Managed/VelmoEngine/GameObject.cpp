// Method bodies of VelmoEngine.GameObject: the constructors make the engine game object behind the new wrapper.
#include "VelmoEngine.gen.h"

void VelmoEngine_GameObject_ctor(VelmoEngine_GameObject* receiver, const VmMethodRecord*)
{
    VelmoEngine_Object_ctor(corvan::vm::AsBase<VelmoEngine_Object>(receiver), nullptr);
    VelmoEngine_GameObject_Internal_CreateGameObject(receiver, nullptr, nullptr);
}

void VelmoEngine_GameObject_ctor_Name(VelmoEngine_GameObject* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    VelmoEngine_Object_ctor(corvan::vm::AsBase<VelmoEngine_Object>(receiver), nullptr);
    VelmoEngine_GameObject_Internal_CreateGameObject(receiver, name, nullptr);
}
