#include "Libraries/libcorvan/icalls/mscorlib/System.Runtime.Serialization/ObjectFactory.h"

#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"

namespace corvan::icalls::mscorlib::System::Runtime::Serialization
{
CorvanObject* ObjectFactory::CreateUninitialized(ReflectionTypeObject* type)
{
    if (type == nullptr || type->type == nullptr)
        return nullptr;
    VmClassRecord* klass = vm::ClassFromType(type->type);
    if (klass == nullptr)
        return nullptr;
    return EmbedApiNewObject(klass);
}
} // namespace corvan::icalls::mscorlib::System::Runtime::Serialization
