// System.Enum's internal calls over the underlying integer of an enum value: boxing it, comparing, hashing, making
// a value from an integer, and the underlying type.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"

#include <cstdint>

namespace corvan::icalls::mscorlib::System
{
class Enum
{
public:
    // Null for null; otherwise a new box of the underlying type holding the value. A value that is not an enum
    // raises System.ArgumentException ("value").
    static CorvanObject* BoxUnderlyingValue(CorvanObject* value);
    // 0, 1 or -1 (Char and UInt16 enums: the difference of the two values); `other` must be a value of the same
    // class, else System.ArgumentNullException or System.ArgumentException ("other").
    static int32_t CompareValues(CorvanObject* self, CorvanObject* other);
    static int32_t ValueHash(CorvanObject* self);
    // A new value of the enum holding the boxed integer's low bytes. A null argument raises
    // System.ArgumentNullException, a type that is not an enum System.ArgumentException ("enumType").
    static CorvanObject* FromInteger(ReflectionTypeObject* enumType, CorvanObject* value);
    static CorvanObject* UnderlyingTypeOf(ReflectionTypeObject* enumType);
};
} // namespace corvan::icalls::mscorlib::System
