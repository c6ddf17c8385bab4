// Method bodies of System.Enum: equality, hash code and order by the underlying integer, and the text form (the
// member's name, or the number when no member has the value; for an enum declared with the "flags" attribute the
// names of the members it combines).
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/Enum.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/EnumUnderlying.h"
#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/vm/MetadataFileFormat.h"
#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"
#include "Libraries/libcorvan/vm/EnumValues.h"
#include "Managed/mscorlib/System/Formatting.h"
#include "Managed/mscorlib/System/ManagedText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using EnumCalls = corvan::icalls::mscorlib::System::Enum;

// A boxed value is the object header followed by the raw value, so the class's instance size less
// the header is the width of the underlying integer. That width is used below as the number of
// bytes to compare and as the step between entries of the values array.
uint32_t ValueSize(const CorvanObject* value)
{
    return value->klass->instance_size - static_cast<uint32_t>(sizeof(CorvanObject));
}

// The underlying integer, widened by its own signedness.
int64_t UnderlyingInteger(CorvanObject* value)
{
    const void* bytes = corvan::vm::UnboxValuePointer(value);
    // Width and signedness both matter here: the single byte 0xFF becomes -1 for a signed byte
    // enum and 255 for an unsigned one.
    switch (corvan::icalls::mscorlib::System::ElementTypeCodeOf(value->klass))
    {
    case kElementI1: return *static_cast<const int8_t*>(bytes);
    case kElementU1: case kElementBoolean: return *static_cast<const uint8_t*>(bytes);
    case kElementI2: return *static_cast<const int16_t*>(bytes);
    case kElementU2: case kElementChar: return *static_cast<const uint16_t*>(bytes);
    case kElementI4: return *static_cast<const int32_t*>(bytes);
    case kElementU4: return *static_cast<const uint32_t*>(bytes);
    default: return *static_cast<const int64_t*>(bytes);
    }
}

// The value's bits, zero-extended from its size.
uint64_t Bits(const void* value, uint32_t size)
{
    // Starting from zero clears the bytes that a narrower value does not fill, so a signed byte
    // holding -1 gives 0xFF here, not a number with all 64 bits set.
    uint64_t bits = 0;
    std::memcpy(&bits, value, std::min<uint32_t>(size, sizeof(bits)));
    return bits;
}
} // namespace

// Splits the value into members, largest first, and joins their names in ascending order. With
// A=1, B=2, AB=3 and C=4, the value 7 takes C, leaving 3, then AB, leaving 0, and the text is "AB,
// C".
ManagedStringHeader* corvan::classlib::EnumFlagsText(CorvanObject* value)
{
    ManagedArrayHeader* values = nullptr;
    ManagedArrayHeader* names = nullptr;
    corvan::vm::GetEnumValuesAndNames(value->klass, &values, &names);
    const uint32_t size = ValueSize(value);
    const uint64_t bits = Bits(corvan::vm::UnboxValuePointer(value), size);
    // If either array is missing the count is zero, so the value falls through to its number.
    const uint64_t count = values != nullptr && names != nullptr ? corvan::vm::ArrayLength(values) : 0;
    std::vector<std::pair<uint64_t, int64_t>> members;  // (value, index), by value
    for (uint64_t i = 0; i < count; ++i)
        members.emplace_back(Bits(static_cast<const uint8_t*>(ManagedArrayElements(values)) + i * size, size), static_cast<int64_t>(i));
    // Order is by unsigned bits, so negative members come last. Stability decides between equal
    // values: the first zero member in array order ends up in front, while the backward walk below
    // meets the last of several equal nonzero members first.
    std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The two arrays run in parallel, so the index saved before sorting still finds the right
    // name.
    auto nameAt = [names](int64_t index) { return corvan::vm::LoadArrayElement<ManagedStringHeader*>(names, index); };
    // Zero needs its own case because the loop below skips zero members, whose empty bit set would
    // match every value.
    if (bits == 0)
    {
        if (!members.empty() && members.front().first == 0)
            return nameAt(members.front().second);
        return NewText(u"0");
    }
    // The largest members first take their bits, so a combined member wins over its parts.
    uint64_t left = bits;
    std::vector<int64_t> taken;
    // A member is taken only if all its bits are still unclaimed, so no bit is named twice.
    for (auto member = members.rbegin(); member != members.rend() && left != 0; ++member)
        if (member->first != 0 && (left & member->first) == member->first)
        {
            left &= ~member->first;
            taken.push_back(member->second);
        }
    // One unnamed bit turns the whole text into a number: with members 1, 2 and 4, the value 9
    // gives "9" and not a partial list.
    if (left != 0)
        return NewText(DecimalText(UnderlyingInteger(value)));
    TextBuffer out;
    // Members were taken from largest to smallest, so walking backwards lists them in ascending
    // order.
    for (auto index = taken.rbegin(); index != taken.rend(); ++index)
    {
        if (index != taken.rbegin())
            out.AppendAscii(", ");
        out.Append(TextView(nameAt(*index)));
    }
    return out.ToManaged();
}

bool System_Enum_Equals(System_Enum* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    // The exact class match comes before the byte comparison and guarantees that both values have
    // the same width. Equal numbers from two different enums are therefore not equal.
    if (obj == nullptr || obj->klass != receiver->object.klass)
        return false;
    return std::memcmp(corvan::vm::UnboxValuePointer(obj), corvan::vm::UnboxValuePointer(&receiver->object),
                       ValueSize(obj)) == 0;
}

int32_t System_Enum_GetHashCode(System_Enum* receiver, const VmMethodRecord*)
{
    return EnumCalls::ValueHash(&receiver->object);
}

// public int CompareTo(object target): null sorts first; a value of another enum raises System.ArgumentException.
int32_t System_Enum_CompareTo(System_Enum* receiver, CorvanObject* target, const VmMethodRecord*)
{
    if (target == nullptr)
        return 1;
    return EnumCalls::CompareValues(&receiver->object, target);
}

ManagedStringHeader* System_Enum_ToString(System_Enum* receiver, const VmMethodRecord*)
{
    CorvanObject* self = &receiver->object;
    const TypeDefinitionRecord* definition = self->klass->type_definition;
    // A class without a type definition is treated as a plain enum.
    if (definition != nullptr && (definition->bitfield & kTypeDefFlagsEnum) != 0)
        return corvan::classlib::EnumFlagsText(self);
    ManagedArrayHeader* values = nullptr;
    ManagedArrayHeader* names = nullptr;
    corvan::vm::GetEnumValuesAndNames(self->klass, &values, &names);
    const uint32_t size = ValueSize(self);
    if (values != nullptr && names != nullptr)
    {
        const auto* elements = static_cast<const uint8_t*>(ManagedArrayElements(values));
        const uint64_t count = corvan::vm::ArrayLength(values);
        for (uint64_t i = 0; i < count; ++i)
        {
            // Raw bytes are compared, so no widening is needed. When several members share a
            // value, the first in array order gives the name.
            if (std::memcmp(elements + i * size, corvan::vm::UnboxValuePointer(self), size) == 0)
                return corvan::vm::LoadArrayElement<ManagedStringHeader*>(names, static_cast<int64_t>(i));
        }
    }
    return corvan::classlib::NewText(corvan::classlib::DecimalText(UnderlyingInteger(self)));
}

// Interprets no format itself: the object and the format text go to AppendObject, which writes
// into a local buffer that becomes the result.
ManagedStringHeader* System_Enum_ToString_Format(System_Enum* receiver, ManagedStringHeader* format, const VmMethodRecord*)
{
    corvan::classlib::TextBuffer out;
    corvan::classlib::AppendObject(out, &receiver->object, corvan::classlib::TextView(format), nullptr);
    return out.ToManaged();
}
