// Method bodies of VelmoEngine.GameObject (the constructors make the engine game object behind the new wrapper) and
// the members Component takes from its game object.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"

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

// The components are added in array order; a null array raises once the game object exists.
void VelmoEngine_GameObject_ctor_NameComponents(VelmoEngine_GameObject* receiver, ManagedStringHeader* name,
                                                ManagedArrayHeader* components, const VmMethodRecord*)
{
    VelmoEngine_GameObject_ctor_Name(receiver, name, nullptr);
    const auto count = static_cast<int32_t>(corvan::vm::ArrayLength(corvan::vm::CodegenNullCheck(components)));
    for (int32_t i = 0; i < count; ++i)
        VelmoEngine_GameObject_AddComponent(receiver, corvan::vm::LoadArrayElement<System_Type*>(components, i), nullptr);
}

// A component's tag is its game object's; a detached component raises as its gameObject does.
ManagedStringHeader* VelmoEngine_Component_get_tag(VelmoEngine_Component* receiver, const VmMethodRecord*)
{
    return VelmoEngine_GameObject_get_tag(VelmoEngine_Component_get_gameObject(receiver, nullptr), nullptr);
}

void VelmoEngine_Component_set_tag(VelmoEngine_Component* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    VelmoEngine_GameObject_set_tag(VelmoEngine_Component_get_gameObject(receiver, nullptr), value, nullptr);
}

bool VelmoEngine_Component_CompareTag(VelmoEngine_Component* receiver, ManagedStringHeader* tag, const VmMethodRecord*)
{
    return VelmoEngine_GameObject_CompareTag(VelmoEngine_Component_get_gameObject(receiver, nullptr), tag, nullptr);
}
