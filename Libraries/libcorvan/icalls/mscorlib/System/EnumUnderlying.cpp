/*
 * Turns a System.Type argument into a class record that callers can use without testing for null
 * or for a missing underlying class.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System/EnumUnderlying.h"

#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Exceptions.h"

namespace corvan::icalls::mscorlib::System
{
VmClassRecord* RequireEnumClass(ReflectionTypeObject* enumType)
{
    if (enumType == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("enumType"));
    VmClassRecord* klass = enumType->type != nullptr ? vm::ClassFromType(enumType->type) : nullptr;
    if (klass != nullptr)
        vm::EnsureClassInitialized(klass);
    // A type without a descriptor or class arrives here as a null klass, which EnumUnderlyingClass
    // also answers with null.
    if (EnumUnderlyingClass(klass) == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentException("enumType", "Type must be a type provided by the runtime."));
    return klass;
}
} // namespace corvan::icalls::mscorlib::System
