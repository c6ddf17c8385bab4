// Whether a value is a type object, answered from the tables of bases: the injector asks this of every singleton
// and value it hands out, and nearly always hears no.
#pragma once

#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

namespace game::framework
{
// The type class is an ordinary class, so once both classes have their tables of bases the answer is one entry of the
// value's table; the runtime's instance test answers otherwise.
inline bool IsTypeObjectByBases(CorvanObject* value, VmClassRecord* typeClass)
{
    if (value == nullptr)
        return false;
    const VmClassRecord* own = value->klass;
    VmClassRecord* const* bases = __atomic_load_n(&own->supertypes, __ATOMIC_ACQUIRE);
    if (bases != nullptr && !own->is_import_or_windows_runtime && !corvan::vm::ClassIsInterface(typeClass) &&
        __atomic_load_n(&typeClass->supertypes, __ATOMIC_ACQUIRE) != nullptr)
    {
        const uint8_t depth = typeClass->hierarchy_depth;
        return own->hierarchy_depth >= depth && bases[depth - 1] == typeClass;
    }
    return corvan::vm::IsInstanceOfClass(value, typeClass) != nullptr;
}
} // namespace game::framework
