#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MethodObjects.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Reflection.h"

namespace corvan::icalls::mscorlib::System::Reflection
{
CorvanObject* MethodObjects::FromHandle(const VmMethodRecord* method, ReflectionTypeObject* type)
{
    if (method == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentException("handle", "The handle is invalid."));
    VmClassRecord* reflected = nullptr;
    if (type != nullptr)
    {
        reflected = ClassOfTypeObject(type);
        VmClassRecord* declaring = method->declaring_class;
        if (reflected == nullptr || declaring == nullptr ||
            vm::GenericDefinitionClass(reflected) != vm::GenericDefinitionClass(declaring))
            return nullptr;
    }
    return vm::GetMethodObject(method, reflected);
}
} // namespace corvan::icalls::mscorlib::System::Reflection
