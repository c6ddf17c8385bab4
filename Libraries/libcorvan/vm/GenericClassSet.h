// The set of generic class records by (generic type definition, type arguments), compared structurally: the
// generated records are entered at start-up, so that a class instance named by generated code and the same instance
// reached at run time share one record (and so one class).
#pragma once

#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"

#include <cstdint>

namespace corvan::vm
{
// Enters `record` under its definition index and argument list; when an equal key is present the earlier record
// stays. Runs on the start-up thread before any lookup. A null record or one with definition index -1 is not
// entered. The record's cached class is cleared: classes of an earlier run of the runtime are gone.
void RegisterGenericClass(GenericClassRecord* record);

// The record entered for the definition and argument list, or null.
GenericClassRecord* FindGenericClass(int32_t typeDefinitionIndex, const GenericInstRecord* classInstance);

// Found or created (from the generic-class pool) under the set's own lock; null only when the pools are gone.
GenericClassRecord* FindOrCreateGenericClass(int32_t typeDefinitionIndex, const GenericInstRecord* classInstance);

// Empties the set (runtime tear-down; the records made at run time live in the released pools).
void ClearGenericClasses();
} // namespace corvan::vm
