// Placeholder until objects land.
#include "Libraries/libcorvan/vm/Object.h"

namespace corvan::vm
{
// All four ignore their arguments and answer null, so the caller gets neither an object nor a
// managed exception.
CorvanObject* AllocateManagedObject(VmClassRecord*) { return nullptr; }
CorvanObject* BoxValue(VmClassRecord*, void*) { return nullptr; }
ManagedArrayHeader* AllocateVectorArray(VmClassRecord*, int64_t) { return nullptr; }
ManagedArrayHeader* NewVectorOf(VmClassRecord*, int64_t) { return nullptr; }
} // namespace corvan::vm
