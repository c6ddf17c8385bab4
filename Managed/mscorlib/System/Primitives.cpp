// The primitives' Equals, GetHashCode and CompareTo. Equality and order of the numbers are their values'; Single and
// Double take NaN as equal to NaN in Equals and order it below every other value in CompareTo (== does neither).
// Hash codes are the class library's usual ones, with every NaN and both zeros hashing alike since they are equal.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Managed/mscorlib/System/PrimitiveOrder.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace
{
using corvan::classlib::PrimitiveCompare;
using corvan::classlib::PrimitiveEquals;

// The value of `obj` when it is a boxed value of `klass`; null otherwise.
template <typename V>
const V* BoxedValue(CorvanObject* obj, VmClassRecord* klass)
{
    // The class must match exactly, with no conversion between number types: a boxed Int32 offered
    // where Int64 is wanted answers null, even when the two values are equal. Null is tested first
    // because the class is read through the object.
    if (obj == nullptr || obj->klass != klass)
        return nullptr;
    // The pointer leads into the boxed object itself, so it is good only while that object lives;
    // callers read the value at once and don't keep it.
    return static_cast<const V*>(corvan::vm::UnboxValuePointer(obj));
}

// Null sorts before every value, so comparing with it answers 1. An object of another class raises
// an argument exception carrying `mustBe`, where the Equals methods below would just answer false.
template <typename V>
int32_t CompareToObject(V self, CorvanObject* obj, VmClassRecord* klass, const char* mustBe)
{
    if (obj == nullptr)
        return 1;
    const V* other = BoxedValue<V>(obj, klass);
    // The raise must not return, since the next statement reads through `other`.
    if (other == nullptr)
        corvan::vm::RaiseManagedException(corvan::vm::MakeArgumentException(nullptr, mustBe));
    return PrimitiveCompare(self, *other);
}
} // namespace

// Defines five methods for one primitive. Name is pasted into the method and class names, and
// Value is the C++ type that picks the branches in PrimitiveOrder.h. The object overloads fetch
// the expected class record through their own _Uses() and unbox first; the value overloads go
// straight to the shared templates.
#define CORVAN_PRIMITIVE_PROTOCOL(Name, Value)                                                                         \
    bool System_##Name##_Equals(System_##Name* receiver, CorvanObject* obj, const VmMethodRecord*)                     \
    {                                                                                                                  \
        const Value* other = BoxedValue<Value>(obj, System_##Name##_Equals_Uses().System_##Name);                              \
        return other != nullptr && PrimitiveEquals<Value>(receiver->m_value, *other);                                     \
    }                                                                                                                  \
    bool System_##Name##_EqualsValue(System_##Name* receiver, Value obj, const VmMethodRecord*)                       \
    {                                                                                                                  \
        return PrimitiveEquals<Value>(receiver->m_value, obj);                                                             \
    }                                                                                                                  \
    int32_t System_##Name##_GetHashCode(System_##Name* receiver, const VmMethodRecord*)                               \
    {                                                                                                                  \
        return corvan::classlib::PrimitiveHash<Value>(receiver->m_value);                                                                       \
    }                                                                                                                  \
    int32_t System_##Name##_CompareTo(System_##Name* receiver, CorvanObject* value, const VmMethodRecord*)            \
    {                                                                                                                  \
        return CompareToObject<Value>(receiver->m_value, value, System_##Name##_CompareTo_Uses().System_##Name,                \
                                      "Object must be of type " #Name ".");                                            \
    }                                                                                                                  \
    int32_t System_##Name##_CompareToValue(System_##Name* receiver, Value value, const VmMethodRecord*)                \
    {                                                                                                                  \
        return PrimitiveCompare<Value>(receiver->m_value, value);                                                         \
    }

// The C++ type matters beyond its size. Char and UInt16 are both 16 bits wide, yet char16_t 0x41
// hashes to 0x00410041 and uint16_t 0x41 to 0x41. Width picks the comparison: Byte 3 against 10
// answers the difference -7, while Int32 3 against 10 answers -1.
CORVAN_PRIMITIVE_PROTOCOL(Boolean, bool)
CORVAN_PRIMITIVE_PROTOCOL(Char, char16_t)
CORVAN_PRIMITIVE_PROTOCOL(SByte, int8_t)
CORVAN_PRIMITIVE_PROTOCOL(Byte, uint8_t)
CORVAN_PRIMITIVE_PROTOCOL(Int16, int16_t)
CORVAN_PRIMITIVE_PROTOCOL(UInt16, uint16_t)
CORVAN_PRIMITIVE_PROTOCOL(Int32, int32_t)
CORVAN_PRIMITIVE_PROTOCOL(UInt32, uint32_t)
CORVAN_PRIMITIVE_PROTOCOL(Int64, int64_t)
CORVAN_PRIMITIVE_PROTOCOL(UInt64, uint64_t)
CORVAN_PRIMITIVE_PROTOCOL(Single, float)
CORVAN_PRIMITIVE_PROTOCOL(Double, double)
