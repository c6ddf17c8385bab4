// How the metadata cache brings the generic caches up and down with it: the generated instances and generic class
// records entered at hand-over, the per-specification table sized at cache start, the method table built once the
// classes can be made, and everything forgotten at tear-down.
#pragma once

#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"

namespace corvan::vm
{
// Interns the generated argument lists (so equal lists found later are the generated ones) and enters the generated
// generic class records. Replaces whatever an earlier hand-over entered.
void EnterGeneratedGenericRecords(const MetadataRegistration* metadata);

// Sizes the generic-method-by-specification table for the registration the cache starts over; false without memory.
bool StartGenericMethodSpecTable(const MetadataRegistration* metadata);

// Maps every generic method table entry's instance to its code and invoker indexes; runs once (later calls return at
// once) and needs the method records of the definitions, so not before the cache runs.
void EnsureGenericMethodTable();
} // namespace corvan::vm

namespace corvan::vm
{
// The parts of ClearGenericInstantiationCaches, one per file that owns a cache.
void ClearGenericInterning();
void ClearGenericMethodTable();
void ClearInflatedMethodCache();
} // namespace corvan::vm
