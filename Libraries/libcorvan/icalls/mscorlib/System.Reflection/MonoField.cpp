#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MonoField.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/utils/RuntimeText.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/FieldValues.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeInitializer.h"
#include "Libraries/libcorvan/vm/TypeNames.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <cstring>
#include <string>
#include <vector>

namespace corvan::icalls::mscorlib::System::Reflection
{
namespace
{
const ReflectionFieldObject* FieldObjectOf(CorvanObject* field)
{
    if (field == nullptr)
        vm::RaiseNullReferenceException();
    return reinterpret_cast<const ReflectionFieldObject*>(field);
}

// An instance field is read at an offset into the target, so the target must be an object of the field's class.
void RequireTarget(const VmFieldRecord* field, CorvanObject* object)
{
    if (vm::FieldIsStatic(field))
        return;
    if (object == nullptr)
        vm::RaiseManagedException(vm::MakeTargetException("Non-static field requires a target"));
    if (field->parent == nullptr || vm::IsInstanceOfClass(object, field->parent) == nullptr)
        vm::RaiseManagedException(
            vm::MakeArgumentException("obj", "The object is not an instance of the field's declaring type."));
}
} // namespace

CorvanObject* MonoField::ParentTypeOf(CorvanObject* field, bool declaring)
{
    const ReflectionFieldObject* object = FieldObjectOf(field);
    return TypeObjectOfClass(declaring ? object->field->parent : object->reflected_class);
}

int32_t MonoField::OffsetOf(CorvanObject* field)
{
    return vm::FieldGetOffset(FieldObjectOf(field)->field) - static_cast<int32_t>(sizeof(CorvanObject));
}

CorvanObject* MonoField::ValueOf(CorvanObject* field, CorvanObject* object)
{
    const VmFieldRecord* record = FieldObjectOf(field)->field;
    RequireTarget(record, object);
    return vm::FieldGetValueObject(record, object);
}

void MonoField::SetValue(CorvanObject* field, CorvanObject* object, CorvanObject* value)
{
    const VmFieldRecord* record = FieldObjectOf(field)->field;
    VmClassRecord* fieldClass = vm::ClassFromType(vm::FieldGetType(record));
    if (fieldClass == nullptr)
        vm::RaiseManagedException(vm::MakeNotSupportedException("The field's type cannot be stored by reflection."));
    if (value != nullptr && !vm::IsClassAssignableFrom(fieldClass, vm::ObjectClass(value)))
    {
        const std::string message = utils::FormatString(
            "Object of type '%s' cannot be converted to type '%s'.",
            vm::GetTypeName(vm::ObjectClass(value)->byval_arg, vm::kTypeNameFormatFullName).c_str(),
            vm::GetTypeName(vm::FieldGetType(record), vm::kTypeNameFormatFullName).c_str());
        vm::RaiseManagedException(vm::MakeArgumentException("value", message.c_str()));
    }
    RequireTarget(record, object);
    if (vm::FieldIsStatic(record) && record->parent != nullptr)
        vm::RunTypeInitializerOnce(record->parent);

    if (!fieldClass->valuetype)
    {
        vm::FieldSetValue(object, record, value);
        return;
    }
    if (vm::ClassIsNullable(fieldClass))
    {
        // The value's bytes, then the has-value byte: zeroed first, so a null value leaves no stale bytes.
        uint8_t alignment = 0;
        std::vector<uint8_t> nullable(static_cast<size_t>(vm::ValueSizeAndAlignment(fieldClass, &alignment)), 0);
        vm::UnboxNullable(value, vm::NullableArgumentClass(fieldClass), nullable.data());
        vm::FieldSetValue(object, record, nullable.data());
        return;
    }
    vm::FieldSetValue(object, record, value != nullptr ? vm::UnboxValuePointer(value) : nullptr);
}
} // namespace corvan::icalls::mscorlib::System::Reflection
