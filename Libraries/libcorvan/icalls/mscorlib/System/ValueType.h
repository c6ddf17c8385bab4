// The default equality and hash code of value types, field by field. Fields the runtime cannot compare itself
// (structures, references, native integers) are handed back to the class library as boxed values.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstdint>

namespace corvan::icalls::mscorlib::System
{
class ValueType
{
public:
    // False for values of different classes and at the first unequal primitive or string field. When every such
    // field is equal but others were left uncompared, answers false with those fields as pairs (this1, that1, this2,
    // that2, ...) in `fields` for the class library to compare; true when nothing was left. A null `that` raises
    // System.ArgumentNullException ("that").
    static bool FieldsEqual(CorvanObject* self, CorvanObject* that, ManagedArrayHeader** fields);
    // The XOR of the Int32 fields and the hashes of the non-null String fields; the values of the other fields go to
    // `fields` (null when there are none).
    static int32_t FieldsHash(CorvanObject* self, ManagedArrayHeader** fields);
};
} // namespace corvan::icalls::mscorlib::System
