#include "Managed/mscorlib/System.Collections.Generic/DefaultComparison.h"

#include <cstring>

namespace corvan::classlib
{
const VmMethodRecord* FindSelfTypedMethod(VmClassRecord* valueClass, const char* name)
{
    vm::EnsureClassInitialized(valueClass);
    for (uint16_t i = 0; i < valueClass->method_count; ++i)
    {
        const VmMethodRecord* method = valueClass->methods[i];
        if (method == nullptr || method->parameter_count != 1 || (method->flags & 0x0010) != 0 ||
            std::strcmp(method->name, name) != 0 || method->code == nullptr)
            continue;
        if (vm::ClassFromType(method->parameters[0].parameter_type) == valueClass)
            return method;
    }
    return nullptr;
}

VmClassRecord* ResultClassOf(CorvanObject* object, const char* name)
{
    VmClassRecord* klass = CollectionInstanceClass(object);
    if (klass == nullptr)
        klass = object->klass;
    for (uint16_t i = 0; i < klass->method_count; ++i)
    {
        const VmMethodRecord* method = klass->methods[i];
        if (method != nullptr && method->parameter_count == 0 && std::strcmp(method->name, name) == 0)
            return vm::ClassFromType(method->return_type);
    }
    return nullptr;
}
} // namespace corvan::classlib
