#include "Libraries/libcorvan/icalls/mscorlib/System/Object.h"

#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"

namespace corvan::icalls::mscorlib::System
{
namespace
{
CorvanObject* NonNull(CorvanObject* object)
{
    if (object == nullptr)
        vm::RaiseNullReferenceException();
    return object;
}
} // namespace

CorvanObject* Object::TypeObjectOf(CorvanObject* object)
{
    return vm::GetReflectionTypeObject(vm::ObjectClass(NonNull(object))->byval_arg);
}

int32_t Object::GetHashCode(CorvanObject* object)
{
    return static_cast<int32_t>(vm::ObjectHash(NonNull(object)));
}

CorvanObject* Object::ShallowCopy(CorvanObject* object)
{
    return vm::CloneObject(NonNull(object));
}
} // namespace corvan::icalls::mscorlib::System
