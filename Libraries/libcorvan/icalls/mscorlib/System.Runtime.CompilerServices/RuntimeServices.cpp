#include "Libraries/libcorvan/icalls/mscorlib/System.Runtime.CompilerServices/RuntimeServices.h"

#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/TypeInitializer.h"

#include <cstring>

namespace corvan::icalls::mscorlib::System::Runtime::CompilerServices
{
namespace
{
[[noreturn]] void RaiseArgument(const char* parameterName, const char* message)
{
    vm::RaiseManagedException(vm::MakeArgumentException(parameterName, message));
}
} // namespace

int32_t RuntimeServices::StringDataOffset()
{
    return static_cast<int32_t>(offsetof(ManagedStringHeader, chars));
}

void RuntimeServices::FillArrayFromField(ManagedArrayHeader* array, const VmFieldRecord* fieldHandle)
{
    if (array == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("array"));
    if (fieldHandle == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("field_handle"));
    VmClassRecord* elementClass = vm::ObjectClass(&array->object)->element_class;
    vm::EnsureClassInitialized(elementClass);
    if (!elementClass->valuetype || elementClass->has_references)
        RaiseArgument("array", "Cannot initialize array containing references");
    if ((vm::FieldGetFlags(fieldHandle) & vm::kFieldAttributeHasFieldRva) == 0)
        RaiseArgument("field_handle", "Field doesn't have an RVA");

    const uint64_t byteCount = vm::ArrayByteLength(array);
    if (byteCount == 0)
        return;
    // The stored data must cover the whole array: a short blob would be read past its end.
    const FieldDefaultValueRecord* record = vm::FieldDefaultValue(fieldHandle);
    const int64_t lastByte = record != nullptr && record->data_index >= 0
                                 ? static_cast<int64_t>(record->data_index) + static_cast<int64_t>(byteCount) - 1
                                 : -1;
    const uint8_t* data = record != nullptr && record->data_index >= 0 ? vm::DefaultValueDataByIndex(record->data_index)
                                                                       : nullptr;
    if (data == nullptr || lastByte > INT32_MAX || vm::DefaultValueDataByIndex(static_cast<int32_t>(lastByte)) == nullptr)
        RaiseArgument("field_handle", "Field doesn't have an RVA");
    memcpy(vm::ArrayFirstElement(array), data, byteCount);
}

void RuntimeServices::RunTypeInitializer(const TypeDescriptor* typeHandle)
{
    if (typeHandle == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("type.m_value"));
    VmClassRecord* klass = vm::ClassFromType(typeHandle);
    if (klass == nullptr)
        return;
    vm::EnsureClassInitialized(klass);
    vm::RunTypeInitializerOnce(klass);
}
} // namespace corvan::icalls::mscorlib::System::Runtime::CompilerServices
