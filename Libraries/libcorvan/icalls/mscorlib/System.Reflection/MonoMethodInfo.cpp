#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MonoMethodInfo.h"

#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/ReflectionInfoRecords.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeFromName.h"

#include <cstring>

namespace corvan::icalls::mscorlib::System::Reflection
{
namespace
{
// The reflected class of a method or property object of the core library; null for any other object.
VmClassRecord* ReflectedClassOf(CorvanObject* member)
{
    const VmClassRecord* first = member != nullptr ? member->klass : nullptr;
    for (const VmClassRecord* klass = first; klass != nullptr; klass = klass->parent)
    {
        if (klass->image != vm::CoreLibraryImage() || strcmp(klass->namespaze, "System.Reflection") != 0)
            continue;
        if (strcmp(klass->name, "MonoMethod") == 0 || strcmp(klass->name, "MonoCMethod") == 0)
            return vm::ClassOfReflectionType(reinterpret_cast<ReflectionMethodObject*>(member)->reflected_type);
        if (strcmp(klass->name, "MonoProperty") == 0)
            return reinterpret_cast<ReflectionPropertyObject*>(member)->klass;
    }
    return nullptr;
}
} // namespace

void MonoMethodInfo::Describe(const VmMethodRecord* method, MethodInfoRecord* info)
{
    if (method == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("method"));
    if (info == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("info"));
    info->declaring_type = TypeObjectOfClass(method->declaring_class);
    if (method->return_type != nullptr)
        info->return_type = vm::GetReflectionTypeObject(method->return_type);
    info->attributes = method->flags;
    info->implementation_attributes = method->iflags;
}

ManagedArrayHeader* MonoMethodInfo::ParametersOf(const VmMethodRecord* method, CorvanObject* member)
{
    if (method == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("method"));
    return vm::GetParameterObjects(method, ReflectedClassOf(member));
}
} // namespace corvan::icalls::mscorlib::System::Reflection
