// Component lookups written in managed code: GetComponent<T>() (one shared body for every component class, which
// reads T from the exact instance's generic context), the array queries and Component's forwarding members.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <cstdint>

namespace
{
// Finds components by type, for one result or an array, starting from a game object or from a
// component on it. The generic lookups take their type from the method record and receive the
// answer through a stack slot whose address they pass as a number. The array queries share
// ComponentsOf and differ only in the flags they give it. Component's non-generic lookups first
// resolve the game object and then call its method of the same kind; the shorter overloads fill in
// includeInactive as false. The list variant goes straight to its internal call.
System_Type* TypeArgument(const VmMethodRecord* method)
{
    // Entry 0 of the method's generic context is T. The body is shared, so the record must be that
    // of the exact instance; the nullptr that other bodies accept as their last argument won't do
    // here.
    return reinterpret_cast<System_Type*>(
        corvan::vm::GetReflectionTypeObject(corvan::vm::MethodContextEntry<const TypeDescriptor>(method, 0)));
}

// The fast path writes its answer into the pointer before the address it is given, null first, so the result is
// the slot whether the call returns or raises.
struct ResultSlot
{
    // Has to stay directly before oneFurther. With 8-byte pointers result sits at offset 0 and
    // oneFurther at offset 8; the call is given offset 8 and writes one pointer lower, at offset
    // 0. A field put between the two would receive the answer instead.
    CorvanObject* result = nullptr;
    // Holds no answer itself; it exists so that its address can be handed over.
    CorvanObject* oneFurther = nullptr;

    // Points into this very object, so the slot must neither move nor end before the call is over.
    intptr_t Address() { return reinterpret_cast<intptr_t>(&oneFurther); }
};
} // namespace

CorvanObject* VelmoEngine_GameObject_GetComponent_Object(VelmoEngine_GameObject* receiver, const VmMethodRecord* method)
{
    ResultSlot slot;
    // The method record is really used here, to find T, and is not passed on.
    VelmoEngine_GameObject_GetComponentFastPath(receiver, TypeArgument(method), slot.Address(), nullptr);
    // Still null if the fast path wrote nothing, which the caller sees as no component found.
    return slot.result;
}

CorvanObject* VelmoEngine_Component_GetComponent_Object(VelmoEngine_Component* receiver, const VmMethodRecord* method)
{
    ResultSlot slot;
    // Asks Component's own fast path directly, without the GameObjectOrRaise step that the
    // forwarding members below take.
    VelmoEngine_Component_GetComponentFastPath(receiver, TypeArgument(method), slot.Address(), nullptr);
    return slot.result;
}

// --- Arrays of components -------------------------------------------------------------------------------------------

namespace
{
// The search gives Component[] here (the search type is not the array type); any other result is a cast error.
ManagedArrayHeader* ComponentsOf(VelmoEngine_GameObject* gameObject, System_Type* type, bool recursive, bool includeInactive,
                                 bool upwards, VmClassRecord* componentArray)
{
    // The three variable flags choose the search: recursive false stays on the object itself,
    // recursive true goes down to the children, and upwards true turns that walk toward the
    // parents.
    CorvanObject* found = VelmoEngine_GameObject_GetComponentsInternal(gameObject, type, false, recursive, includeInactive,
                                                                         upwards, nullptr, nullptr);
    // The checked cast comes before the pointer is treated as an array header. The elements are
    // typed as Component even when type names a narrower class, so callers must cast each one
    // themselves.
    return reinterpret_cast<ManagedArrayHeader*>(corvan::vm::CastClass(found, componentArray));
}

// Component's forwarding members need the game object: a detached component raises before the engine is asked.
VelmoEngine_GameObject* GameObjectOrRaise(VelmoEngine_Component* component)
{
    // The check returns the pointer it was given, so callers can use this inline as an argument; a
    // raise then happens before the outer call starts.
    return corvan::vm::CodegenNullCheck(VelmoEngine_Component_get_gameObject(component, nullptr));
}
} // namespace

ManagedArrayHeader* VelmoEngine_GameObject_GetComponentsOfType(VelmoEngine_GameObject* receiver, System_Type* type,
                                                               const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GameObject_GetComponentsOfType_Uses();
    // Not recursive, and includeInactive is fixed at true because this form offers the caller no
    // choice.
    return ComponentsOf(receiver, type, false, true, false, uses.Component_Array);
}

ManagedArrayHeader* VelmoEngine_GameObject_GetComponentsInChildrenOfType(VelmoEngine_GameObject* receiver, System_Type* type,
                                                                         bool includeInactive, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GameObject_GetComponentsInChildrenOfType_Uses();
    return ComponentsOf(receiver, type, true, includeInactive, false, uses.Component_Array);
}

ManagedArrayHeader* VelmoEngine_GameObject_GetComponentsInParentOfType(VelmoEngine_GameObject* receiver, System_Type* type,
                                                                       bool includeInactive, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GameObject_GetComponentsInParentOfType_Uses();
    // Differs from the children query only in the last flag, true for upwards; recursive has to
    // stay true for the walk to go beyond the object itself.
    return ComponentsOf(receiver, type, true, includeInactive, true, uses.Component_Array);
}

// --- Component's members over its game object ----------------------------------------------------------------------

VelmoEngine_Component* VelmoEngine_Component_GetComponentOfType(VelmoEngine_Component* receiver, System_Type* type,
                                                                const VmMethodRecord*)
{
    return VelmoEngine_GameObject_GetComponent(GameObjectOrRaise(receiver), type, nullptr);
}

VelmoEngine_Component* VelmoEngine_Component_GetComponentInChildrenIncluding(VelmoEngine_Component* receiver, System_Type* type,
                                                                             bool includeInactive, const VmMethodRecord*)
{
    return VelmoEngine_GameObject_GetComponentInChildren(GameObjectOrRaise(receiver), type, includeInactive, nullptr);
}

VelmoEngine_Component* VelmoEngine_Component_GetComponentInChildren(VelmoEngine_Component* receiver, System_Type* type,
                                                                    const VmMethodRecord*)
{
    // Goes through the longer form, so the game object check stays in one place.
    return VelmoEngine_Component_GetComponentInChildrenIncluding(receiver, type, false, nullptr);
}

VelmoEngine_Component* VelmoEngine_Component_GetComponentInParent(VelmoEngine_Component* receiver, System_Type* type,
                                                                  const VmMethodRecord*)
{
    // Takes no includeInactive, unlike the array form for parents, so the choice is left to the
    // game object's method.
    return VelmoEngine_GameObject_GetComponentInParent(GameObjectOrRaise(receiver), type, nullptr);
}

ManagedArrayHeader* VelmoEngine_Component_GetComponentsOfType(VelmoEngine_Component* receiver, System_Type* type,
                                                              const VmMethodRecord*)
{
    // Inherits the fixed flags of the game object's method: this object only, inactive included.
    return VelmoEngine_GameObject_GetComponentsOfType(GameObjectOrRaise(receiver), type, nullptr);
}

ManagedArrayHeader* VelmoEngine_Component_GetComponentsInChildrenOfTypeIncluding(VelmoEngine_Component* receiver,
                                                                                 System_Type* type, bool includeInactive,
                                                                                 const VmMethodRecord*)
{
    return VelmoEngine_GameObject_GetComponentsInChildrenOfType(GameObjectOrRaise(receiver), type, includeInactive, nullptr);
}

ManagedArrayHeader* VelmoEngine_Component_GetComponentsInChildrenOfType(VelmoEngine_Component* receiver, System_Type* type,
                                                                        const VmMethodRecord*)
{
    // The false travels through the longer form and the game object's method to ComponentsOf,
    // which ends up with recursive true, includeInactive false and upwards false.
    return VelmoEngine_Component_GetComponentsInChildrenOfTypeIncluding(receiver, type, false, nullptr);
}

ManagedArrayHeader* VelmoEngine_Component_GetComponentsInParentOfTypeIncluding(VelmoEngine_Component* receiver,
                                                                               System_Type* type, bool includeInactive,
                                                                               const VmMethodRecord*)
{
    return VelmoEngine_GameObject_GetComponentsInParentOfType(GameObjectOrRaise(receiver), type, includeInactive, nullptr);
}

ManagedArrayHeader* VelmoEngine_Component_GetComponentsInParentOfType(VelmoEngine_Component* receiver, System_Type* type,
                                                                      const VmMethodRecord*)
{
    // Ends in the same ComponentsOf call as the children form, but with upwards true.
    return VelmoEngine_Component_GetComponentsInParentOfTypeIncluding(receiver, type, false, nullptr);
}

void VelmoEngine_Component_GetComponentsIntoList(VelmoEngine_Component* receiver, System_Type* type, CorvanObject* results,
                                                 const VmMethodRecord*)
{
    // Returns nothing: results is the caller's list, passed on as a plain object with no check of
    // its element type here. There is no GameObjectOrRaise either, so a detached component is left
    // to the internal call.
    VelmoEngine_Component_GetComponentsForListInternal(receiver, type, results, nullptr);
}
