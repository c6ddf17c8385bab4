/*
 * Validates the enum type and the record, then fills the record with the underlying type object
 * and the two member arrays.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System/MonoEnumInfo.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/EnumUnderlying.h"
#include "Libraries/libcorvan/vm/EnumValues.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Reflection.h"

namespace corvan::icalls::mscorlib::System
{
void MonoEnumInfo::Describe(ReflectionTypeObject* enumType, MonoEnumInfoRecord* info)
{
    // Checked before `info`, so when both are null the exception names enumType. The record is not
    // written until both checks pass.
    VmClassRecord* enumClass = RequireEnumClass(enumType);
    if (info == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("info"));
    info->underlying_type = vm::GetReflectionTypeObject(EnumUnderlyingClass(enumClass)->byval_arg);
    vm::GetEnumValuesAndNames(enumClass, &info->values, &info->names);
}
} // namespace corvan::icalls::mscorlib::System
