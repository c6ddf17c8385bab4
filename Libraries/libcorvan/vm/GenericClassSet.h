// The set of generic class records by (generic type definition, type arguments): the generated records are entered
// at start-up, so that a class instance named by generated code and the same instance reached at run time share
// one record.
#pragma once

#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"

#include <cstdint>

namespace corvan::vm
{
// Enters `record` under its definition index and argument list (the interned instance, compared by address); when
// an equal key is present the earlier record stays. Runs on the start-up thread before any lookup: no lock. A null
// record or one with definition index -1 is not entered.
void RegisterGenericClass(GenericClassRecord* record);

// The record entered for the definition and argument list, or null.
GenericClassRecord* FindGenericClass(int32_t typeDefinitionIndex, const GenericInstRecord* classInstance);

// Empties the set (runtime tear-down).
void ClearGenericClasses();
} // namespace corvan::vm
