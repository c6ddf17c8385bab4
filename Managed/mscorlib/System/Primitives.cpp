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

template <typename V>
int32_t HashOf(V value)
{
    if constexpr (std::is_same_v<V, bool>)
        return value ? 1 : 0;
    else if constexpr (std::is_same_v<V, char16_t>)
        return static_cast<int32_t>(static_cast<uint32_t>(value) | (static_cast<uint32_t>(value) << 16));
    else if constexpr (std::is_same_v<V, int8_t>)
        return static_cast<int32_t>(value) ^ (static_cast<int32_t>(value) * 256);
    else if constexpr (std::is_same_v<V, int16_t>)
        return static_cast<int32_t>(static_cast<uint16_t>(value) | (static_cast<uint32_t>(value) << 16));
    else if constexpr (std::is_same_v<V, int64_t> || std::is_same_v<V, uint64_t>)
        return static_cast<int32_t>(static_cast<uint32_t>(value) ^ static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
    else if constexpr (std::is_same_v<V, float>)
    {
        if (value == 0.0f)
            return 0;
        if (std::isnan(value))
            value = std::numeric_limits<float>::quiet_NaN();
        int32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }
    else if constexpr (std::is_same_v<V, double>)
    {
        if (value == 0.0)
            return 0;
        if (std::isnan(value))
            value = std::numeric_limits<double>::quiet_NaN();
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
    }
    else
        return static_cast<int32_t>(value);
}

// The value of `obj` when it is a boxed value of `klass`; null otherwise.
template <typename V>
const V* BoxedValue(CorvanObject* obj, VmClassRecord* klass)
{
    if (obj == nullptr || obj->klass != klass)
        return nullptr;
    return static_cast<const V*>(corvan::vm::UnboxValuePointer(obj));
}

template <typename V>
int32_t CompareToObject(V self, CorvanObject* obj, VmClassRecord* klass, const char* mustBe)
{
    if (obj == nullptr)
        return 1;
    const V* other = BoxedValue<V>(obj, klass);
    if (other == nullptr)
        corvan::vm::RaiseManagedException(corvan::vm::MakeArgumentException(nullptr, mustBe));
    return PrimitiveCompare(self, *other);
}
} // namespace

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
        return HashOf<Value>(receiver->m_value);                                                                       \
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
