/*
 * Treats a boxed enum value as the integer stored right after its object header. The calls set up
 * the class first, then switch on the element type code of its underlying class to read that
 * payload at the right width and sign. Boxing and making a value go the other way, copying bytes
 * into a new box. Argument checks come first and rely on the raise functions not returning, since
 * the code after them dereferences the checked pointers.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System/Enum.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/EnumUnderlying.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <cstring>

namespace corvan::icalls::mscorlib::System
{
namespace
{
// Copies the payload with memcpy, so T need not match the declared type of the memory. The caller
// must pick a T no wider than the boxed value, as nothing here checks the size.
template <typename T>
T ValueAs(const CorvanObject* box)
{
    T value;
    memcpy(&value, reinterpret_cast<const uint8_t*>(box) + sizeof(CorvanObject), sizeof(value));
    return value;
}

// Compares instead of subtracting, because a difference can overflow: -2147483648 against 1 gives
// -1 here, while the subtraction does not fit an int32_t.
template <typename T>
int32_t Order(T a, T b)
{
    return a == b ? 0 : (a > b ? 1 : -1);
}

// The boxed integer as 64 bits by its class (an enum by its underlying class); 0 for anything else.
uint64_t IntegerBits(const CorvanObject* value)
{
    switch (ElementTypeCodeOf(value->klass))
    {
        case kElementU1: return ValueAs<uint8_t>(value);
        case kElementU2: return ValueAs<uint16_t>(value);
        case kElementU4: return ValueAs<uint32_t>(value);
        // Signed values are widened through int64_t to copy the sign into the upper bytes. An
        // SByte -1 becomes 64 one bits, so an Int64 enum made from it holds -1 and not 255.
        case kElementI1: return static_cast<uint64_t>(static_cast<int64_t>(ValueAs<int8_t>(value)));
        case kElementI2: return static_cast<uint64_t>(static_cast<int64_t>(ValueAs<int16_t>(value)));
        case kElementI4: return static_cast<uint64_t>(static_cast<int64_t>(ValueAs<int32_t>(value)));
        case kElementI8: case kElementU8: return ValueAs<uint64_t>(value);
        default: return 0;
    }
}

// The bytes an enum of this underlying type holds; 0 for a type that is not an integer of 1 to 8 bytes.
size_t IntegerWidth(uint8_t code)
{
    switch (code)
    {
        case kElementI1: case kElementU1: return 1;
        case kElementI2: case kElementU2: return 2;
        case kElementI4: case kElementU4: return 4;
        case kElementI8: case kElementU8: return 8;
        default: return 0;
    }
}
} // namespace

CorvanObject* Enum::BoxUnderlyingValue(CorvanObject* value)
{
    if (value == nullptr)
        return nullptr;
    vm::EnsureClassInitialized(value->klass);
    // Looked up after the class is set up, as the lookup reads the record's enumtype and
    // element_class fields.
    VmClassRecord* underlying = EnumUnderlyingClass(value->klass);
    if (underlying == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentException("value", "The value is not an enum value."));
    return vm::BoxValue(underlying, vm::UnboxValuePointer(value));
}

int32_t Enum::CompareValues(CorvanObject* self, CorvanObject* other)
{
    if (self == nullptr)
        vm::RaiseNullReferenceException();
    if (other == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("other"));
    // Class records are compared by address, so values of two different enums are refused even
    // when both are Int32 underneath.
    if (other->klass != self->klass)
        vm::RaiseManagedException(vm::MakeArgumentException("other", "The values are not of the same enum type."));
    vm::EnsureClassInitialized(self->klass);
    switch (ElementTypeCodeOf(self->klass))
    {
        case kElementChar: case kElementU2:
            // Both operands fit 16 bits, so the int32_t difference cannot overflow: 10 against 3
            // gives 7.
            return static_cast<int32_t>(ValueAs<uint16_t>(self)) - static_cast<int32_t>(ValueAs<uint16_t>(other));
        case kElementI1: return Order(ValueAs<int8_t>(self), ValueAs<int8_t>(other));
        case kElementI2: return Order(ValueAs<int16_t>(self), ValueAs<int16_t>(other));
        case kElementI4: return Order(ValueAs<int32_t>(self), ValueAs<int32_t>(other));
        case kElementI8: return Order(ValueAs<int64_t>(self), ValueAs<int64_t>(other));
        case kElementU1: return Order(ValueAs<uint8_t>(self), ValueAs<uint8_t>(other));
        case kElementU4: return Order(ValueAs<uint32_t>(self), ValueAs<uint32_t>(other));
        case kElementU8: return Order(ValueAs<uint64_t>(self), ValueAs<uint64_t>(other));
        default: return 0;
    }
}

int32_t Enum::ValueHash(CorvanObject* self)
{
    if (self == nullptr)
        vm::RaiseNullReferenceException();
    vm::EnsureClassInitialized(self->klass);
    switch (ElementTypeCodeOf(self->klass))
    {
        case kElementI1: return ValueAs<int8_t>(self);
        case kElementU1: return ValueAs<uint8_t>(self);
        case kElementChar: case kElementU2: case kElementI2: return ValueAs<uint16_t>(self);
        case kElementI4: case kElementU4: return ValueAs<int32_t>(self);
        case kElementI8: case kElementU8:
        {
            // Folds the two halves together so that both affect the hash: 0x0000000100000002 gives
            // 2 ^ 1 = 3, and an Int64 -1 gives 0.
            const uint64_t bits = ValueAs<uint64_t>(self);
            return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
        }
        default: return 0;
    }
}

CorvanObject* Enum::FromInteger(ReflectionTypeObject* enumType, CorvanObject* value)
{
    if (enumType == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("enumType"));
    if (value == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("value"));
    VmClassRecord* enumClass = RequireEnumClass(enumType);
    vm::EnsureClassInitialized(value->klass);
    CorvanObject* box = vm::AllocateManagedObject(enumClass);
    // The source integer may be wider or narrower than the enum, so it passes through 64 bits and
    // is cut to the enum's width without a range check: Int32 300 (0x012C) put into a Byte enum
    // stores 0x2C, which is 44.
    const uint64_t bits = IntegerBits(value);
    // Little-endian: the low bytes come first.
    memcpy(vm::UnboxValuePointer(box), &bits, IntegerWidth(ElementTypeCodeOf(enumClass)));
    return box;
}

CorvanObject* Enum::UnderlyingTypeOf(ReflectionTypeObject* enumType)
{
    // EnumUnderlyingClass cannot be null here, since RequireEnumClass raises for every class where
    // it would be.
    return vm::GetReflectionTypeObject(EnumUnderlyingClass(RequireEnumClass(enumType))->byval_arg);
}
} // namespace corvan::icalls::mscorlib::System
