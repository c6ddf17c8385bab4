// What the typed call stubs and usage accessors of generated headers stand on: which generated struct may stand for
// which (a class's struct for any of its ancestors'), the upcast that follows from it, and the vtable and interface
// calls through a slot number known when the header was generated.
#pragma once

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/MethodPrologue.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <type_traits>

namespace corvan::vm
{
// Specialised by the generated headers for every (class, ancestor) pair; a struct stands for itself.
template <typename Derived, typename Base>
struct IsManagedSubclass : std::is_same<Derived, Base>
{
};

template <typename Derived, typename Base>
concept ManagedSubclassOf = IsManagedSubclass<std::remove_cv_t<Derived>, std::remove_cv_t<Base>>::value;

// Any generated object layout (it starts with the object header), or the header itself.
template <typename T>
concept ManagedObjectLayout = std::is_same_v<std::remove_cv_t<T>, CorvanObject> ||
                              std::is_same_v<std::remove_cv_t<decltype(T::object)>, CorvanObject>;

// A class's struct seen as one of its ancestors' structs: the layouts agree on every field the ancestor has.
template <typename Base, typename Derived>
    requires ManagedSubclassOf<Derived, Base>
inline Base* AsBase(Derived* object)
{
    return reinterpret_cast<Base*>(object);
}

template <ManagedObjectLayout T>
inline CorvanObject* AsObject(T* object)
{
    return reinterpret_cast<CorvanObject*>(object);
}

// `newobj`'s allocation, typed: a new zeroed object of `klass` seen through its generated struct (the constructor is
// then called as an ordinary call).
template <ManagedObjectLayout T>
inline T* NewObject(VmClassRecord* klass)
{
    return reinterpret_cast<T*>(AllocateManagedObject(klass));
}

// `callvirt` through a vtable slot fixed at generation time, on a receiver that may be null.
template <typename Result, typename Receiver, typename... Arguments>
inline Result CallVirtualSlot(uint16_t slot, Receiver* receiver, Arguments... arguments)
{
    const auto* obj = reinterpret_cast<const CorvanObject*>(CodegenNullCheck(receiver));
    return CallVTableEntry<Result>(obj->klass->vtable[slot], receiver, arguments...);
}

// `callvirt` of slot `slot` of the interface `itf` (its class record from the stub's own usage slot).
template <typename Result, typename Receiver, typename... Arguments>
inline Result CallInterfaceSlot(VmClassRecord* itf, uint16_t slot, Receiver* receiver, Arguments... arguments)
{
    const auto* obj = reinterpret_cast<const CorvanObject*>(CodegenNullCheck(receiver));
    return CallVTableEntry<Result>(GetInterfaceInvokeDataFromVTable(obj, itf, slot), receiver, arguments...);
}

// The same with the calling stub's cache of the last receiver class (GetInterfaceInvokeDataCached).
template <typename Result, typename Receiver, typename... Arguments>
inline Result CallInterfaceSlotCached(VmClassRecord* itf, uint16_t slot, std::atomic<uint64_t>& cache,
                                      Receiver* receiver, Arguments... arguments)
{
    const auto* obj = reinterpret_cast<const CorvanObject*>(CodegenNullCheck(receiver));
    return CallVTableEntry<Result>(GetInterfaceInvokeDataCached(obj, itf, slot, cache), receiver, arguments...);
}
} // namespace corvan::vm
