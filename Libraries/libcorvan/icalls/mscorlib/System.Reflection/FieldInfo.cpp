#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/FieldInfo.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

namespace corvan::icalls::mscorlib::System::Reflection
{
CorvanObject* FieldInfo::FromHandle(const VmFieldRecord* field, ReflectionTypeObject* type)
{
    if (field == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentException("handle", "The handle is invalid."));
    VmClassRecord* parent = field->parent;
    if (type != nullptr)
    {
        VmClassRecord* klass = ClassOfTypeObject(type);
        if (klass == nullptr || parent == nullptr || (klass != parent && !vm::ClassHasParent(klass, parent)))
            return nullptr;
    }
    return vm::GetFieldObject(parent, field);
}
} // namespace corvan::icalls::mscorlib::System::Reflection
