// Array classes: one record per element class and rank, derived from System.Array; vectors implement IList,
// ICollection and IEnumerable over their element type and every type it converts to, through the generic
// "InternalArray__" methods of System.Array.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"

#include <cstdint>
#include <vector>

namespace corvan::vm
{
// rank < 2 and not bounded gives a vector (Int32[]); rank 1 bounded is Int32[*]; rank n is Int32[,...] either way.
// Null for a null element, a rank above 32, an element that cannot be an array element (void, by-reference types)
// or before the core library's System.Array is known.
VmClassRecord* GetArrayClass(VmClassRecord* elementClass, uint32_t rank, bool bounded);
inline VmClassRecord* GetVectorClass(VmClassRecord* elementClass) { return GetArrayClass(elementClass, 1, false); }

// Class set-up steps of an array class (the caller holds the class lock).
void SetupArrayInterfaces(VmClassRecord* arrayClass);
void SetupArrayInterfaceOffsets(VmClassRecord* arrayClass);  // ends with SetupArrayMethods
void SetupArrayMethods(VmClassRecord* arrayClass);

// Jagged levels whose conversions a vector's interfaces list: each level triples the list (the collections over
// every conversion of the level below), so deeper levels convert only as their own element class does.
inline constexpr int kMaxCovariantArrayLevels = 3;

// Appends the classes an array element of `klass` converts to.
void CollectImplicitArrayInterfaces(VmClassRecord* klass, std::vector<VmClassRecord*>* list, int level = 0);
const VmMethodRecord* CreateArrayMethod(VmClassRecord* arrayClass, const char* name, const TypeDescriptor* returnType,
                                        uint32_t parameterCount, const TypeDescriptor* const* parameterTypes);

// Forgets the array classes and the generic array method list (runtime tear-down: the records live in the pools).
void ClearArrayClassCaches();
void ClearGenericArrayMethodList();
} // namespace corvan::vm
