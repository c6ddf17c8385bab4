// Filling a managed List`1 of value records in place from native records: the list's item array is kept when it
// can hold them, else replaced by one of exactly their count; then its count and version are set as List`1's own
// methods would.
#pragma once
#include <cstddef>
#include "Runtime/Scripting/ScriptingTypes.h"

// Copies count records of recordSize bytes into the list (a List`1 of elementClass). A list of another element type
// raises System.ArgumentException "The results list holds another type than %s": its array could not hold them.
void CopyRecordsIntoList(ScriptingObjectPtr list, ScriptingClassPtr elementClass, const void* records, size_t count,
                         size_t recordSize);
