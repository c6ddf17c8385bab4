// Enums as the array, value-type and enum calls see them: by their underlying integer type, so an Int32 enum stores,
// compares and widens as an Int32.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"

#include <cstdint>

namespace corvan::icalls::mscorlib::System
{
// The underlying class of an enum class; null for any other class.
inline VmClassRecord* EnumUnderlyingClass(const VmClassRecord* klass)
{
    if (klass == nullptr || !klass->enumtype || klass->element_class == nullptr || klass->element_class == klass)
        return nullptr;
    return klass->element_class;
}

// The ECMA-335 element type code of the class's by-value type, an enum's being its underlying type's; 0 when the
// class has no type.
inline uint8_t ElementTypeCodeOf(const VmClassRecord* klass)
{
    if (const VmClassRecord* underlying = EnumUnderlyingClass(klass))
        klass = underlying;
    return klass != nullptr && klass->byval_arg != nullptr ? static_cast<uint8_t>(klass->byval_arg->type) : 0;
}

// The set-up enum class of a System.Type. Null raises System.ArgumentNullException ("enumType"); a type that is not
// an enum System.ArgumentException ("enumType", "Type must be a type provided by the runtime.").
VmClassRecord* RequireEnumClass(ReflectionTypeObject* enumType);
} // namespace corvan::icalls::mscorlib::System
