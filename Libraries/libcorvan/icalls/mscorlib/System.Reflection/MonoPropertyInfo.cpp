#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MonoPropertyInfo.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/ReflectionInfoRecords.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/include/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"

namespace corvan::icalls::mscorlib::System::Reflection
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System.Reflection/MonoPropertyInfo";
}

void MonoPropertyInfo::Describe(CorvanObject* property, PropertyInfoRecord* info, int32_t parts)
{
    if (property == nullptr)
        vm::RaiseNullReferenceException();
    if (info == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("info"));
    const auto* object = reinterpret_cast<ReflectionPropertyObject*>(property);
    const VmPropertyRecord* record = object->property;
    if ((parts & kPropertyInfoReflectedType) != 0)
        info->reflected_type = TypeObjectOfClass(object->klass);
    if ((parts & kPropertyInfoDeclaringType) != 0)
        info->declaring_type = TypeObjectOfClass(record->parent);
    if ((parts & kPropertyInfoName) != 0)
        info->name = vm::NewStringFromUtf8(record->name != nullptr ? record->name : "");
    if ((parts & kPropertyInfoAttributes) != 0)
        info->attributes = static_cast<int32_t>(record->attrs);
    if ((parts & kPropertyInfoGetter) != 0)
        info->get_method = MethodObjectOrNull(record->get, object->klass);
    if ((parts & kPropertyInfoSetter) != 0)
        info->set_method = MethodObjectOrNull(record->set, object->klass);
}

ManagedArrayHeader* MonoPropertyInfo::GetTypeModifiers(CorvanObject* property, bool optional)
{
    (void)property;
    (void)optional;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "MonoPropertyInfo::GetTypeModifiers", "This icall is not supported by corvan.", true);
}
} // namespace corvan::icalls::mscorlib::System::Reflection
