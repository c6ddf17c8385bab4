// Placeholder until generic instantiation lands.
#include "Libraries/libcorvan/vm/GenericInstantiation.h"

namespace corvan::vm
{
// Nothing is interned here: the result is null for every list, the empty one included.
const GenericInstRecord* InternGenericInst(const TypeDescriptor* const*, uint32_t) { return nullptr; }
const GenericMethodRecord* InternGenericMethod(const VmMethodRecord*, const GenericInstRecord*, const GenericInstRecord*) { return nullptr; }
const GenericMethodRecord* GenericMethodForSpec(int32_t) { return nullptr; }
CorvanMethodPointer GenericMethodCode(const VmMethodRecord*, const GenericContext*) { return nullptr; }
CorvanInvoker GenericMethodInvoker(const VmMethodRecord*, const GenericContext*) { return nullptr; }
VmClassRecord* GenericInstanceClassFromArguments(VmClassRecord*, const TypeDescriptor* const*, uint32_t) { return nullptr; }
// Hands back the descriptor it was given, null included, with any type parameters still in place.
// The other functions here return null whatever they are passed.
const TypeDescriptor* InflateType(const TypeDescriptor* type, const GenericContext*) { return type; }
VmParameterRecord* InflateParameters(const VmParameterRecord*, uint32_t, const GenericContext*) { return nullptr; }
// Neither overload looks into the set of generic classes or adds to it.
GenericClassRecord* GetGenericClass(int32_t, const GenericInstRecord*) { return nullptr; }
GenericClassRecord* GetGenericClass(const VmClassRecord*, const GenericInstRecord*) { return nullptr; }
const GenericMethodRecord* InflateGenericMethod(const GenericMethodRecord*, const GenericContext*) { return nullptr; }
const VmMethodRecord* GetInflatedMethod(const GenericMethodRecord*) { return nullptr; }
const VmMethodRecord* InflateMethod(const VmMethodRecord*, VmClassRecord*, const GenericContext*) { return nullptr; }
// No table is allocated, even for a valid first entry, so a caller has to check for null before it
// reads a slot.
void** InflateRuntimeGenericContext(int32_t, int32_t, const GenericContext*) { return nullptr; }
} // namespace corvan::vm
