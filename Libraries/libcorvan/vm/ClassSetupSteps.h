// The steps of class set-up, each a no-op once its own completion mark is set. Callers hold the global class lock;
// the steps call each other (and EnsureClassInitialized) on related classes through the recursive lock.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"

#include <cstdint>

namespace corvan::vm
{
// The default class builder resolves only parents named by definition; set-up resolves the rest (a parent that is a
// generic instance) before the parent is needed.
void ResolveClassParent(VmClassRecord* klass);
void LoadInterfaceList(VmClassRecord* klass);
void LoadMethodRecords(VmClassRecord* klass);
void BuildSupertypeTable(VmClassRecord* klass);
void BuildVTable(VmClassRecord* klass);
void LayOutClassFields(VmClassRecord* klass);
void LoadEventRecords(VmClassRecord* klass);
void LoadPropertyRecords(VmClassRecord* klass);
void LoadNestedTypes(VmClassRecord* klass);
void BuildGCDescriptor(VmClassRecord* klass);
// Sets bit (offset / 8) of `bitmap` (`wordCount` 64-bit words) for every reference word of an instance of `klass`
// placed at `base`, and raises `highest` (starts at -1) to the highest word index met, also past the bitmap's end.
void MarkReferenceWords(VmClassRecord* klass, uint64_t* bitmap, uint64_t wordCount, int64_t* highest, int64_t base);

// Static storage and the list of classes that have some.
void AllocateClassStaticData(VmClassRecord* klass);
void AddClassWithStaticData(VmClassRecord* klass);
void ClearClassesWithStaticData();

// System.Object's vtable slot named "Finalize", recorded when System.Object is set up.
void RecordFinalizerSlot(VmClassRecord* objectClass);
void ClearFinalizerSlot();

void ClearGenericParameterClasses();

// Release store of an array that marks a part as built, and its acquire load.
template <typename T>
inline void PublishArray(T** slot, T* value)
{
    __atomic_store_n(slot, value, __ATOMIC_RELEASE);
}

template <typename T>
inline T* LoadArray(T* const* slot)
{
    return __atomic_load_n(slot, __ATOMIC_ACQUIRE);
}
} // namespace corvan::vm
