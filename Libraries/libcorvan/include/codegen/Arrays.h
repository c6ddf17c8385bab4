// Array operations of generated code: `newarr`, the length, element access (`ldelem`, `ldelema`, `stelem`) with
// the null and bounds checks, and the store into an array of references with its element-type check.
#pragma once

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <cstdint>

namespace corvan::vm
{
// `newarr`: the array class comes from a usage slot; a negative length raises System.OverflowException.
inline ManagedArrayHeader* CodegenNewVector(VmClassRecord* arrayClass, int64_t length)
{
    EnsureClassInitialized(arrayClass);
    return AllocateVectorArray(arrayClass, length);
}

// `ldlen`: the length as the unsigned value the header holds.
inline uint32_t ArrayLength(const ManagedArrayHeader* array) { return CodegenNullCheck(array)->max_length; }

// `ldelema` and the place `ldelem`/`stelem` of a value or primitive element read and write. `Element` is the
// element's C++ type, whose size is the array's element size.
template <typename Element, typename Index>
inline Element& ArrayElementAt(ManagedArrayHeader* array, Index index)
{
    CheckArrayIndex(CodegenNullCheck(array), index);
    return static_cast<Element*>(ManagedArrayElements(array))[index];
}

template <typename Element, typename Index>
inline Element LoadArrayElement(ManagedArrayHeader* array, Index index)
{
    return ArrayElementAt<Element>(array, index);
}

template <typename Element, typename Index>
inline void StoreArrayElement(ManagedArrayHeader* array, Index index, Element value)
{
    ArrayElementAt<Element>(array, index) = value;
}

// `stelem.ref`: a non-null value must be an instance of the array's element class (an array of strings seen as an
// array of objects takes no plain object). The type check comes before the bounds check, so a wrong-type store at
// a bad index reports the mismatch.
template <typename Reference, typename Index>
inline void StoreArrayReference(ManagedArrayHeader* array, Index index, Reference* value)
{
    CodegenNullCheck(array);
    CorvanObject* object = reinterpret_cast<CorvanObject*>(value);
    if (object != nullptr)
    {
        VmClassRecord* elementClass = array->object.klass->element_class;
        // A store of an exact element-class instance, the common case, needs no runtime call.
        if (object->klass != elementClass && IsInstanceOfClass(object, elementClass) == nullptr)
            CodegenRaiseArrayTypeMismatch();
    }
    CheckArrayIndex(array, index);
    static_cast<CorvanObject**>(ManagedArrayElements(array))[index] = object;
}
} // namespace corvan::vm
