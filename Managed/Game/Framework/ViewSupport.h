// What the bodies of views, roots and the mediation map share: the game object of a script component, engine-object
// liveness under the engine's equality, and type objects of classes and objects.
#pragma once

#include "Managed/Game/Framework/ReflectionSupport.h"

#include "Libraries/libcorvan/vm/Exceptions.h"

namespace game::framework
{
inline System_Type* TypeObjectOfClass(VmClassRecord* klass)
{
    return TypeObjectOf(klass->byval_arg);
}

// The engine's test: a destroyed engine object counts as null.
inline bool IsAlive(void* engineObject)
{
    return VelmoEngine_Object_op_Implicit(reinterpret_cast<VelmoEngine_Object*>(engineObject), nullptr);
}

// The game object of a script component; anything that is not one raises the null-reference error.
inline VelmoEngine_GameObject* GameObjectOfComponent(CorvanObject* component, VmClassRecord* scriptClass)
{
    if (component == nullptr || corvan::vm::IsInstanceOfClass(component, scriptClass) == nullptr)
        corvan::vm::RaiseNullReferenceException();
    return VelmoEngine_Component_get_gameObject(reinterpret_cast<VelmoEngine_Component*>(component), nullptr);
}

// The part of a type's full name after its last '.'.
inline std::string ShortNameOf(const std::string& fullName)
{
    const size_t separator = fullName.rfind('.');
    return separator == std::string::npos ? fullName : fullName.substr(separator + 1);
}
} // namespace game::framework
