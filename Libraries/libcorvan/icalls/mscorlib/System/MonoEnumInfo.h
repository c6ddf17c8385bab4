// The information record System.Enum reads about an enum type: its underlying type, and the values and names of its
// members in declaration order.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"

#include <cstddef>

namespace corvan::icalls::mscorlib::System
{
// The fields of the value type System.MonoEnumInfo, in its declared order.
struct MonoEnumInfoRecord
{
    CorvanObject* underlying_type;  // System.Type
    ManagedArrayHeader* values;     // a vector of the enum type
    ManagedArrayHeader* names;      // a vector of System.String
};

static_assert(offsetof(MonoEnumInfoRecord, values) == 8);
static_assert(offsetof(MonoEnumInfoRecord, names) == 16);

class MonoEnumInfo
{
public:
    // Fills `info` for the enum; a null type or info raises System.ArgumentNullException, a type that is not an enum
    // System.ArgumentException ("enumType").
    static void Describe(ReflectionTypeObject* enumType, MonoEnumInfoRecord* info);
};
} // namespace corvan::icalls::mscorlib::System
