// Managed objects and arrays on the collected heap: allocation by class, boxing and unboxing (with the special
// form of System.Nullable), cloning, the address hash and array allocation. Allocation failure raises
// System.OutOfMemoryException; sizes are computed in 64 bits.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstdint>

namespace corvan::vm
{
// Runs the class's static constructor when it has not run; a System.Nullable class allocates its argument.
CorvanObject* AllocateManagedObject(VmClassRecord* klass);
CorvanObject* AllocateManagedObjectCore(VmClassRecord* klass);
// The type-argument class of a System.Nullable instance (the class itself when it has none).
VmClassRecord* NullableArgumentClass(VmClassRecord* nullableClass);
// Null for a reference type whose stored reference is null and for a System.Nullable without a value.
CorvanObject* BoxValue(VmClassRecord* klass, void* value);
inline void* UnboxValuePointer(CorvanObject* object) { return reinterpret_cast<uint8_t*>(object) + sizeof(CorvanObject); }
// Copies the value (or nothing) and writes the has-value byte after it.
void UnboxNullable(CorvanObject* object, VmClassRecord* argumentClass, void* destination);
// Arrays and strings are copied whole (CloneArray, a new string of the same units).
CorvanObject* CloneObject(CorvanObject* object);
inline VmClassRecord* ObjectClass(const CorvanObject* object) { return object->klass; }
uint32_t ObjectHash(const CorvanObject* object);

// The bytes a vector of `length` elements is allocated with: the 32-byte header and the elements. Raises
// System.OverflowException for a negative length or one beyond the length field, System.OutOfMemoryException when the
// size does not fit.
uint64_t VectorAllocationSize(uint32_t elementSize, int64_t length);
ManagedArrayHeader* AllocateVectorArray(VmClassRecord* arrayClass, int64_t length);
ManagedArrayHeader* NewVectorOf(VmClassRecord* elementClass, int64_t length);
// `lengths` and `lowerBounds` (or null) hold one entry per rank of the class.
ManagedArrayHeader* AllocateArray(VmClassRecord* arrayClass, const int64_t* lengths, const int64_t* lowerBounds);

uint64_t ArrayByteLength(const ManagedArrayHeader* array);
// A new array of the same class, lengths and lower bounds with a byte copy of every element.
ManagedArrayHeader* CloneArray(ManagedArrayHeader* array);
inline void* ArrayFirstElement(ManagedArrayHeader* array) { return ManagedArrayElements(array); }
inline void* ArrayElementAddress(ManagedArrayHeader* array, uint32_t elementSize, uint64_t index)
{
    return static_cast<uint8_t*>(ManagedArrayElements(array)) + index * elementSize;
}

// Installs the collector's finalize function: it calls the class's finalizer and reports on stderr a managed
// exception that escapes it, without ending the process.
void InstallObjectFinalizer();
void FinalizeManagedObject(CorvanObject* object);
} // namespace corvan::vm
