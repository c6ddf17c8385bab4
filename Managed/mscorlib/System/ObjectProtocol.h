// The object protocol as other bodies call it on any object: its Equals, GetHashCode and ToString through the root
// slots, and the static Object.Equals rule.
#pragma once

#include "mscorlib.gen.h"

namespace corvan::classlib
{
inline System_Object* AsSystemObject(CorvanObject* object)
{
    return reinterpret_cast<System_Object*>(object);
}
// `object` must not be null (the stub raises System.NullReferenceException for null).
inline bool VirtualEquals(CorvanObject* object, CorvanObject* other)
{
    return System_Object_Equals_System_Object_Virtual(AsSystemObject(object), other);
}
inline int32_t VirtualHashCode(CorvanObject* object)
{
    return System_Object_GetHashCode_Virtual(AsSystemObject(object));
}
inline ManagedStringHeader* VirtualToString(CorvanObject* object)
{
    return System_Object_ToString_Virtual(AsSystemObject(object));
}
// Object.Equals(a, b): the same object, or both non-null and a.Equals(b).
inline bool ObjectsEqual(CorvanObject* a, CorvanObject* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return VirtualEquals(a, b);
}
} // namespace corvan::classlib
