// Placeholder until array classes land.
#include "Libraries/libcorvan/vm/ArrayClasses.h"

namespace corvan::vm
{
VmClassRecord* GetArrayClass(VmClassRecord*, uint32_t, bool) { return nullptr; }
void SetupArrayInterfaces(VmClassRecord*) {}
void SetupArrayInterfaceOffsets(VmClassRecord*) {}
void SetupArrayMethods(VmClassRecord*) {}
} // namespace corvan::vm
