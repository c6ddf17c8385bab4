// Generic instantiation: substituting type arguments into descriptors, one GenericClassRecord per (definition,
// argument list), one method record per generic method instance, the runtime generic context tables of shared code,
// and the interning of argument lists and generic method references. Nothing made here is ever freed.
#pragma once

#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <cstdint>
#include <vector>

// A generic method definition (or a method of a generic type definition) with the context it is instantiated in.
struct GenericMethodRecord
{
    const VmMethodRecord* method_definition;
    GenericContext context;
};

static_assert(sizeof(GenericMethodRecord) == 24);

namespace corvan::vm
{
// --- Hashes and equalities of the generic records (TypeHash/TypeCompare live in TypeComparison.h) ---------------

bool GenericInstEquals(const GenericInstRecord* a, const GenericInstRecord* b);
bool TypeListEquals(const TypeDescriptor* const* a, uint32_t aCount, const TypeDescriptor* const* b, uint32_t bCount);
uint64_t GenericContextHash(const GenericContext* context);
bool GenericContextEquals(const GenericContext* a, const GenericContext* b);
uint64_t GenericClassHash(const GenericClassRecord* record);
bool GenericClassEquals(const GenericClassRecord* a, const GenericClassRecord* b);
uint64_t GenericMethodHash(const GenericMethodRecord* record);
bool GenericMethodEquals(const GenericMethodRecord* a, const GenericMethodRecord* b);

// --- Interning ----------------------------------------------------------------------------------------------------

// Equal lists give the same record; the generated instances are found first.
const GenericInstRecord* InternGenericInst(const TypeDescriptor* const* types, uint32_t count);
const GenericInstRecord* InternGenericInstFromList(const std::vector<const TypeDescriptor*>& types);
const GenericMethodRecord* InternGenericMethod(const VmMethodRecord* definition, const GenericInstRecord* classInst,
                                               const GenericInstRecord* methodInst);
// The interned record of a method specification of the registration; null outside the table.
const GenericMethodRecord* GenericMethodForSpec(int32_t methodSpecIndex);
// Generated code and invoker of an instance: the exact instance first, then its shared form; null when none.
CorvanMethodPointer GenericMethodCode(const VmMethodRecord* definition, const GenericContext* context);
// That code's call entry (include/codegen/CallShape.h).
CorvanMethodPointer GenericMethodCallEntry(const VmMethodRecord* definition, const GenericContext* context);
CorvanInvoker GenericMethodInvoker(const VmMethodRecord* definition, const GenericContext* context);
// Reference arguments become System.Object (and, with the sharing option, enums their underlying type).
const GenericInstRecord* SharedGenericInst(const GenericInstRecord* instance);
// The class of a definition over an argument list (interned here).
VmClassRecord* GenericInstanceClassFromArguments(VmClassRecord* definition, const TypeDescriptor* const* types,
                                                 uint32_t count);
// The (class instance, method instance) of an inflated method, or null.
const GenericContext* MethodGenericContext(const VmMethodRecord* method);
// `method` (a generic method definition or one inflated over a class) instantiated over method arguments.
const VmMethodRecord* InflateGenericMethodDefinition(const VmMethodRecord* method, const TypeDescriptor* const* types,
                                                     uint32_t count);

// --- Instantiation ------------------------------------------------------------------------------------------------

const TypeDescriptor* InflateType(const TypeDescriptor* type, const GenericContext* context);
VmParameterRecord* InflateParameters(const VmParameterRecord* parameters, uint32_t count, const GenericContext* context);
GenericClassRecord* GetGenericClass(int32_t typeDefinitionIndex, const GenericInstRecord* classInst);
GenericClassRecord* GetGenericClass(const VmClassRecord* definition, const GenericInstRecord* classInst);
// 0 for a null list; the nesting of generic instances among the arguments.
uint32_t GenericNestingDepth(const GenericInstRecord* list);
inline constexpr uint32_t kMaximumGenericNestingDepth = 8;
// Null when the inflated class or method instance nests deeper than kMaximumGenericNestingDepth.
const GenericMethodRecord* InflateGenericMethod(const GenericMethodRecord* method, const GenericContext* context);
// The method record of an instance, built once (visible in the cache while it is being filled); null for null.
const VmMethodRecord* GetInflatedMethod(const GenericMethodRecord* method);
const VmMethodRecord* InflateMethod(const VmMethodRecord* definition, VmClassRecord* klass, const GenericContext* context);
// Null when `firstEntry` is -1; one slot per entry (type, class or method by the entry's kind).
void** InflateRuntimeGenericContext(int32_t firstEntry, int32_t count, const GenericContext* context);

// Empties the caches that refer to records of a metadata file (runtime tear-down in tests).
void ClearGenericInstantiationCaches();
} // namespace corvan::vm
