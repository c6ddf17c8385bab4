#include "Libraries/libcorvan/icalls/mscorlib/System/ValueType.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/EnumUnderlying.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/FieldValues.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <cstring>

namespace corvan::icalls::mscorlib::System
{
namespace
{
enum class FieldComparison
{
    kEqual,
    kUnequal,
    kNotCompared,
};

// Calls `visit` for each instance field in declaration order until it answers false.
template <typename Visit>
void ForEachInstanceField(VmClassRecord* klass, Visit visit)
{
    void* iterator = nullptr;
    while (VmFieldRecord* field = vm::ClassNextField(klass, &iterator))
        if (!vm::FieldIsStatic(field) && !visit(field))
            return;
}

template <typename T>
T FieldAs(const CorvanObject* object, const VmFieldRecord* field)
{
    T value;
    memcpy(&value, reinterpret_cast<const uint8_t*>(object) + field->offset, sizeof(value));
    return value;
}

bool SameBytes(const CorvanObject* a, const CorvanObject* b, const VmFieldRecord* field, size_t size)
{
    return memcmp(reinterpret_cast<const uint8_t*>(a) + field->offset, reinterpret_cast<const uint8_t*>(b) + field->offset,
                  size) == 0;
}

bool SameText(const ManagedStringHeader* a, const ManagedStringHeader* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->length != b->length)
        return false;
    return memcmp(a->chars, b->chars, static_cast<size_t>(a->length) * sizeof(char16_t)) == 0;
}

FieldComparison Compare(bool equal) { return equal ? FieldComparison::kEqual : FieldComparison::kUnequal; }

FieldComparison CompareField(const CorvanObject* a, const CorvanObject* b, const VmFieldRecord* field)
{
    switch (field->type->type)
    {
        case kElementBoolean: case kElementI1: case kElementU1:
            return Compare(SameBytes(a, b, field, 1));
        case kElementChar: case kElementI2: case kElementU2:
            return Compare(SameBytes(a, b, field, 2));
        case kElementI4: case kElementU4:
            return Compare(SameBytes(a, b, field, 4));
        case kElementI8: case kElementU8:
            return Compare(SameBytes(a, b, field, 8));
        // As numbers: NaN differs from itself, and the two zeros are equal.
        case kElementR4:
            return Compare(FieldAs<float>(a, field) == FieldAs<float>(b, field));
        case kElementR8:
            return Compare(FieldAs<double>(a, field) == FieldAs<double>(b, field));
        case kElementString:
            return Compare(SameText(FieldAs<ManagedStringHeader*>(a, field), FieldAs<ManagedStringHeader*>(b, field)));
        default:
            return FieldComparison::kNotCompared;
    }
}

bool IsHashedDirectly(const VmFieldRecord* field)
{
    return field->type->type == kElementI4 || field->type->type == kElementString;
}

ManagedArrayHeader* NewObjectArray(int64_t length)
{
    return vm::NewVectorOf(vm::CoreClasses().object_class, length);
}

CorvanObject** ObjectSlots(ManagedArrayHeader* array)
{
    return static_cast<CorvanObject**>(vm::ArrayFirstElement(array));
}
} // namespace

bool ValueType::FieldsEqual(CorvanObject* self, CorvanObject* that, ManagedArrayHeader** fields)
{
    if (self == nullptr)
        vm::RaiseNullReferenceException();
    if (that == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("that"));
    VmClassRecord* klass = self->klass;
    if (that->klass != klass)
        return false;
    vm::EnsureClassInitialized(klass);
    if (EnumUnderlyingClass(klass) != nullptr && ElementTypeCodeOf(klass) == kElementI4)
        return *static_cast<const int32_t*>(vm::UnboxValuePointer(self)) ==
               *static_cast<const int32_t*>(vm::UnboxValuePointer(that));

    if (fields != nullptr)
        *fields = nullptr;
    // An enum's value is its first instance field; nothing after it belongs to the value.
    const bool firstFieldOnly = klass->enumtype != 0;
    bool equal = true;
    int64_t uncompared = 0;
    ForEachInstanceField(klass, [&](const VmFieldRecord* field) {
        switch (CompareField(self, that, field))
        {
            case FieldComparison::kUnequal: equal = false; return false;
            case FieldComparison::kNotCompared: ++uncompared; break;
            case FieldComparison::kEqual: break;
        }
        return !firstFieldOnly;
    });
    if (!equal)
        return false;
    if (uncompared == 0)
        return true;

    // The boxes go straight into the managed array, where the collector sees them.
    ManagedArrayHeader* pairs = NewObjectArray(uncompared * 2);
    CorvanObject** slots = ObjectSlots(pairs);
    int64_t next = 0;
    ForEachInstanceField(klass, [&](const VmFieldRecord* field) {
        if (CompareField(self, that, field) == FieldComparison::kNotCompared && next + 1 < uncompared * 2)
        {
            slots[next++] = vm::FieldGetValueObject(field, self);
            slots[next++] = vm::FieldGetValueObject(field, that);
        }
        return !firstFieldOnly;
    });
    if (fields != nullptr)
        *fields = pairs;
    return false;
}

int32_t ValueType::FieldsHash(CorvanObject* self, ManagedArrayHeader** fields)
{
    if (self == nullptr)
        vm::RaiseNullReferenceException();
    VmClassRecord* klass = self->klass;
    vm::EnsureClassInitialized(klass);
    uint32_t hash = 0;
    int64_t collected = 0;
    ForEachInstanceField(klass, [&](const VmFieldRecord* field) {
        if (!IsHashedDirectly(field))
            ++collected;
        else if (field->type->type == kElementI4)
            hash ^= FieldAs<uint32_t>(self, field);
        else if (const auto* text = FieldAs<ManagedStringHeader*>(self, field))
            hash ^= vm::StringHash(text);
        return true;
    });
    if (fields != nullptr)
        *fields = nullptr;
    if (collected != 0 && fields != nullptr)
    {
        ManagedArrayHeader* values = NewObjectArray(collected);
        CorvanObject** slots = ObjectSlots(values);
        int64_t next = 0;
        ForEachInstanceField(klass, [&](const VmFieldRecord* field) {
            if (!IsHashedDirectly(field) && next < collected)
                slots[next++] = vm::FieldGetValueObject(field, self);
            return true;
        });
        *fields = values;
    }
    return static_cast<int32_t>(hash);
}
} // namespace corvan::icalls::mscorlib::System
