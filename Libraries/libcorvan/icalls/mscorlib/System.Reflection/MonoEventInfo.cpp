#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MonoEventInfo.h"

#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/ReflectionInfoRecords.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/include/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeFromName.h"

namespace corvan::icalls::mscorlib::System::Reflection
{
void MonoEventInfo::Describe(CorvanObject* event, EventInfoRecord* info)
{
    if (event == nullptr)
        vm::RaiseNullReferenceException();
    if (info == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("info"));
    const auto* object = reinterpret_cast<ReflectionEventObject*>(event);
    const VmEventRecord* record = object->event;
    VmClassRecord* reflected = vm::ClassOfReflectionType(object->reflected_type);
    info->declaring_type = TypeObjectOfClass(record->parent);
    info->reflected_type = object->reflected_type;
    info->name = vm::NewStringFromUtf8(record->name != nullptr ? record->name : "");
    info->add_method = MethodObjectOrNull(record->add, reflected);
    info->remove_method = MethodObjectOrNull(record->remove, reflected);
    info->raise_method = MethodObjectOrNull(record->raise, reflected);
    // The event records keep no attributes of their own.
    info->attributes = 0;
    info->other_methods = EmptyVector(vm::CoreClasses().method_info_class);
}
} // namespace corvan::icalls::mscorlib::System::Reflection
