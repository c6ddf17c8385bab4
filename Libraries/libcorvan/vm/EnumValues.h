// The values and names of an enum's members, in field order, as two managed arrays (the class library's enum
// information call).
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

namespace corvan::vm
{
// `values` is a vector of the enum class itself, `names` a vector of System.String, both with one element per field
// other than "value__".
void GetEnumValuesAndNames(VmClassRecord* enumClass, ManagedArrayHeader** values, ManagedArrayHeader** names);
} // namespace corvan::vm
