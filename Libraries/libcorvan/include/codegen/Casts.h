// Casts, type tests and unboxing of generated code. The translator picks the form from the target: a sealed class
// compares the class pointer, another class tests the supertype table at the target's depth, and interfaces,
// arrays, variant and generic targets ask the runtime. `isinst` yields the object or null; `castclass` lets null
// pass and raises System.InvalidCastException otherwise.
#pragma once

#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

namespace corvan::vm
{
// `klass` derives from (or is) `target`, a non-interface class; both are set up, as every class of an object or a
// usage slot is.
inline bool ClassHasSupertypeAtDepth(const VmClassRecord* klass, const VmClassRecord* target)
{
    const uint8_t depth = target->hierarchy_depth;
    return depth != 0 && klass->hierarchy_depth >= depth && klass->supertypes[depth - 1] == target;
}

template <typename T>
inline T* IsInstSealed(T* object, const VmClassRecord* target)
{
    return object != nullptr && reinterpret_cast<const CorvanObject*>(object)->klass == target ? object : nullptr;
}

template <typename T>
inline T* IsInstByDepth(T* object, const VmClassRecord* target)
{
    return object != nullptr && ClassHasSupertypeAtDepth(reinterpret_cast<const CorvanObject*>(object)->klass, target)
               ? object
               : nullptr;
}

template <typename T>
inline T* IsInstClass(T* object, VmClassRecord* target)
{
    return reinterpret_cast<T*>(IsInstanceOfClass(reinterpret_cast<CorvanObject*>(object), target));
}

template <typename T>
inline T* CastClassSealed(T* object, const VmClassRecord* target)
{
    if (object != nullptr && reinterpret_cast<const CorvanObject*>(object)->klass != target)
        CodegenRaiseInvalidCast(reinterpret_cast<const CorvanObject*>(object), target);
    return object;
}

template <typename T>
inline T* CodegenCastClassByDepth(T* object, const VmClassRecord* target)
{
    if (object != nullptr && !ClassHasSupertypeAtDepth(reinterpret_cast<const CorvanObject*>(object)->klass, target))
        CodegenRaiseInvalidCast(reinterpret_cast<const CorvanObject*>(object), target);
    return object;
}

template <typename T>
inline T* CastClass(T* object, VmClassRecord* target)
{
    if (object != nullptr && IsInstanceOfClass(reinterpret_cast<CorvanObject*>(object), target) == nullptr)
        CodegenRaiseInvalidCast(reinterpret_cast<const CorvanObject*>(object), target);
    return object;
}

// `unbox`: the address of the value in the box. The element classes must agree, so an enumeration unboxes to its
// underlying integer and back, while a boxed System.Int32 does not unbox as System.Int64. Unboxing null raises
// System.NullReferenceException.
template <typename Value>
inline Value* Unbox(CorvanObject* object, const VmClassRecord* target)
{
    if (__builtin_expect(object == nullptr, 0))
        RaiseNullReferenceException();
    if (__builtin_expect(object->klass->element_class != target->element_class, 0))
        CodegenRaiseInvalidCast(object, target);
    return static_cast<Value*>(UnboxValuePointer(object));
}

// `unbox.any` to System.Nullable<T>: null gives a value without one; otherwise the box must hold a T.
inline void UnboxToNullable(CorvanObject* object, VmClassRecord* nullableClass, void* destination)
{
    VmClassRecord* argument = NullableArgumentClass(nullableClass);
    if (object != nullptr && object->klass->element_class != argument->element_class)
        CodegenRaiseInvalidCast(object, nullableClass);
    UnboxNullable(object, argument, destination);
}
} // namespace corvan::vm
