/*
 * Stores a primitive number into an element of another primitive type when that widens it, and
 * otherwise reports why not. StoreWidenedPrimitive sorts both type codes into unsigned, signed or
 * real, and the two kinds together with the two sizes decide whether the store is allowed. The
 * value travels as a Number: ReadNumber widens it to 64 bits or to a double, then StoreLowBytes or
 * StoreReal brings it to the element's type. These helpers check nothing themselves and rely on
 * the tests made before the store.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System/ArrayElementWidening.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <cstring>

namespace corvan::icalls::mscorlib::System
{
namespace
{
enum class NumberKind
{
    kNone,
    kUnsigned,
    kSigned,
    kReal,
};

// Char counts as an unsigned number. Boolean and any other code not listed give kNone, which makes
// such a value an invalid cast.
NumberKind KindOf(uint8_t code)
{
    switch (code)
    {
        case kElementChar: case kElementU1: case kElementU2: case kElementU4: case kElementU8:
            return NumberKind::kUnsigned;
        case kElementI1: case kElementI2: case kElementI4: case kElementI8:
            return NumberKind::kSigned;
        case kElementR4: case kElementR8:
            return NumberKind::kReal;
        default:
            return NumberKind::kNone;
    }
}

// The default of 8 is meant for I8, U8 and R8; a code that is no number would get it too, so
// KindOf has to rule those out first.
uint32_t SizeOf(uint8_t code)
{
    switch (code)
    {
        case kElementI1: case kElementU1: return 1;
        case kElementChar: case kElementI2: case kElementU2: return 2;
        case kElementI4: case kElementU4: case kElementR4: return 4;
        default: return 8;
    }
}

// Copying the bytes puts no alignment demand on the address.
template <typename T>
T Read(const void* value)
{
    T result;
    memcpy(&result, value, sizeof(result));
    return result;
}

// The value as 64 bits: unsigned numbers zero-extended, signed ones sign-extended, reals as a double.
struct Number
{
    uint64_t bits = 0;
    double real = 0;
};

Number ReadNumber(uint8_t code, const void* value)
{
    Number number;
    switch (code)
    {
        case kElementU1: number.bits = Read<uint8_t>(value); break;
        case kElementChar: case kElementU2: number.bits = Read<uint16_t>(value); break;
        case kElementU4: number.bits = Read<uint32_t>(value); break;
        case kElementI1: number.bits = static_cast<uint64_t>(static_cast<int64_t>(Read<int8_t>(value))); break;
        case kElementI2: number.bits = static_cast<uint64_t>(static_cast<int64_t>(Read<int16_t>(value))); break;
        case kElementI4: number.bits = static_cast<uint64_t>(static_cast<int64_t>(Read<int32_t>(value))); break;
        case kElementI8: case kElementU8: number.bits = Read<uint64_t>(value); break;
        case kElementR4: number.real = Read<float>(value); break;
        case kElementR8: number.real = Read<double>(value); break;
        default: break;
    }
    return number;
}

// Cutting a sign-extended number keeps its value as long as the element is wide enough: an I1 of
// -1 is held as 64 one bits, and an I4 element takes the low 32 of them, again -1.
void StoreLowBytes(void* element, uint32_t size, uint64_t bits)
{
    switch (size)
    {
        case 1: { const auto v = static_cast<uint8_t>(bits); memcpy(element, &v, sizeof(v)); break; }
        case 2: { const auto v = static_cast<uint16_t>(bits); memcpy(element, &v, sizeof(v)); break; }
        case 4: { const auto v = static_cast<uint32_t>(bits); memcpy(element, &v, sizeof(v)); break; }
        default: memcpy(element, &bits, sizeof(bits)); break;
    }
}

template <typename Real>
void StoreReal(void* element, NumberKind kind, const Number& number)
{
    Real value;
    // Signed bits must go back through int64_t; converted as unsigned, -1 would become about
    // 1.8e19.
    if (kind == NumberKind::kUnsigned)
        value = static_cast<Real>(number.bits);
    else if (kind == NumberKind::kSigned)
        value = static_cast<Real>(static_cast<int64_t>(number.bits));
    else
        value = static_cast<Real>(number.real);
    memcpy(element, &value, sizeof(value));
}
} // namespace

WideningResult StoreWidenedPrimitive(uint8_t elementCode, void* element, uint8_t valueCode, const void* value)
{
    const NumberKind valueKind = KindOf(valueCode);
    // Tested ahead of the kinds because KindOf gives kNone for Boolean: a number offered to a
    // Boolean element has to answer kNotWidening, not kInvalidCast.
    if (elementCode == kElementBoolean)
        return valueKind != NumberKind::kNone ? WideningResult::kNotWidening : WideningResult::kInvalidCast;
    const NumberKind elementKind = KindOf(elementCode);
    if (elementKind == NumberKind::kNone || valueKind == NumberKind::kNone)
        return WideningResult::kInvalidCast;

    const uint32_t valueSize = SizeOf(valueCode);
    const uint32_t elementSize = SizeOf(elementCode);
    const Number number = ReadNumber(valueCode, value);
    switch (elementKind)
    {
        case NumberKind::kUnsigned:
            if (valueKind != NumberKind::kUnsigned || valueSize > elementSize)
                return WideningResult::kNotWidening;
            StoreLowBytes(element, elementSize, number.bits);
            return WideningResult::kStored;
        case NumberKind::kSigned:
            // An unsigned value needs a wider signed element to keep its top bit out of the sign.
            if (valueKind == NumberKind::kReal || (valueKind == NumberKind::kUnsigned && valueSize >= elementSize) ||
                (valueKind == NumberKind::kSigned && valueSize > elementSize))
                return WideningResult::kNotWidening;
            // A U2 of 65535 is refused for an I2, where its bits would read as -1, but reaches an
            // I4 as 65535.
            StoreLowBytes(element, elementSize, number.bits);
            return WideningResult::kStored;
        case NumberKind::kReal:
            if (elementCode == kElementR4)
            {
                // R8 is the one number an R4 element refuses. Integers pass without a size test
                // and may be rounded: an I4 of 16777217 is stored as 16777216.
                if (valueCode == kElementR8)
                    return WideningResult::kNotWidening;
                StoreReal<float>(element, valueKind, number);
            }
            else
            {
                StoreReal<double>(element, valueKind, number);
            }
            return WideningResult::kStored;
        case NumberKind::kNone:
            break;
    }
    return WideningResult::kInvalidCast;
}
} // namespace corvan::icalls::mscorlib::System
