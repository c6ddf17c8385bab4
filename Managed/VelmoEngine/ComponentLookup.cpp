// Bodies of GameObject.GetComponent<T>() and Component.GetComponent<T>(): one shared body for every component
// class, which reads T from the exact instance's generic context.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <cstdint>

namespace
{
System_Type* TypeArgument(const VmMethodRecord* method)
{
    return reinterpret_cast<System_Type*>(
        corvan::vm::GetReflectionTypeObject(corvan::vm::MethodContextEntry<const TypeDescriptor>(method, 0)));
}

// The fast path writes its answer into the pointer before the address it is given, null first, so the result is
// the slot whether the call returns or raises.
struct ResultSlot
{
    CorvanObject* result = nullptr;
    CorvanObject* oneFurther = nullptr;

    intptr_t Address() { return reinterpret_cast<intptr_t>(&oneFurther); }
};
} // namespace

CorvanObject* VelmoEngine_GameObject_GetComponent_Object(VelmoEngine_GameObject* receiver, const VmMethodRecord* method)
{
    ResultSlot slot;
    VelmoEngine_GameObject_GetComponentFastPath(receiver, TypeArgument(method), slot.Address(), nullptr);
    return slot.result;
}

CorvanObject* VelmoEngine_Component_GetComponent_Object(VelmoEngine_Component* receiver, const VmMethodRecord* method)
{
    ResultSlot slot;
    VelmoEngine_Component_GetComponentFastPath(receiver, TypeArgument(method), slot.Address(), nullptr);
    return slot.result;
}
