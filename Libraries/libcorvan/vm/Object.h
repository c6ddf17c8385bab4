// Managed objects and arrays on the collected heap: allocation by class, boxing and unboxing (with the special
// form of System.Nullable), cloning, the address hash and array allocation. Allocation failure raises
// System.OutOfMemoryException; sizes are computed in 64 bits.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstdint>

namespace corvan::vm
{
CorvanObject* AllocateManagedObject(VmClassRecord* klass);
// Null for a reference type whose stored reference is null and for a System.Nullable without a value.
CorvanObject* BoxValue(VmClassRecord* klass, void* value);
inline void* UnboxValuePointer(CorvanObject* object) { return reinterpret_cast<uint8_t*>(object) + sizeof(CorvanObject); }
// Copies the value (or nothing) and writes the has-value byte after it.
void UnboxNullable(CorvanObject* object, VmClassRecord* argumentClass, void* destination);
CorvanObject* CloneObject(CorvanObject* object);
inline VmClassRecord* ObjectClass(const CorvanObject* object) { return object->klass; }
uint32_t ObjectHash(const CorvanObject* object);

ManagedArrayHeader* AllocateVectorArray(VmClassRecord* arrayClass, int64_t length);
ManagedArrayHeader* NewVectorOf(VmClassRecord* elementClass, int64_t length);
// `lengths` and `lowerBounds` (or null) hold one entry per rank of the class.
ManagedArrayHeader* AllocateArray(VmClassRecord* arrayClass, const int64_t* lengths, const int64_t* lowerBounds);

uint64_t ArrayByteLength(const ManagedArrayHeader* array);
inline void* ArrayFirstElement(ManagedArrayHeader* array) { return ManagedArrayElements(array); }
inline void* ArrayElementAddress(ManagedArrayHeader* array, uint32_t elementSize, uint64_t index)
{
    return static_cast<uint8_t*>(ManagedArrayElements(array)) + index * elementSize;
}
} // namespace corvan::vm
