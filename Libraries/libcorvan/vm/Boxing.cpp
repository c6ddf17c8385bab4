// Boxing and unboxing. A boxed value is a header followed by the value's bytes; System.Nullable boxes as its
// argument (or as null without a value) and is laid out as the argument's value followed by a has-value byte.
#include "Libraries/libcorvan/vm/Object.h"

#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <cstring>

namespace corvan::vm
{
namespace
{
uint32_t ValueBytes(const VmClassRecord* klass)
{
    return klass->instance_size > sizeof(CorvanObject) ? klass->instance_size - static_cast<uint32_t>(sizeof(CorvanObject)) : 0;
}
} // namespace

VmClassRecord* NullableArgumentClass(VmClassRecord* nullableClass)
{
    const GenericClassRecord* generic = nullableClass->generic_class;
    if (generic == nullptr || generic->context.class_inst == nullptr || generic->context.class_inst->type_argc == 0)
        return nullableClass;
    VmClassRecord* argument = ClassFromType(generic->context.class_inst->type_argv[0]);
    return argument != nullptr ? argument : nullableClass;
}

CorvanObject* BoxValue(VmClassRecord* klass, void* value)
{
    EnsureClassInitialized(klass);
    if (!klass->valuetype)
        return *static_cast<CorvanObject**>(value);
    // Only a generic instance can be a Nullable; the test behind ClassIsNullable is for those.
    if (klass->generic_class != nullptr && ClassIsNullable(klass))
    {
        VmClassRecord* argument = NullableArgumentClass(klass);
        EnsureClassInitialized(argument);
        if (static_cast<const uint8_t*>(value)[ValueBytes(argument)] == 0)
            return nullptr;
        klass = argument;
    }
    CorvanObject* box = AllocateManagedObject(klass);
    memcpy(UnboxValuePointer(box), value, ValueBytes(klass));
    return box;
}

void UnboxNullable(CorvanObject* object, VmClassRecord* argumentClass, void* destination)
{
    EnsureClassInitialized(argumentClass);
    const uint32_t size = ValueBytes(argumentClass);
    auto* bytes = static_cast<uint8_t*>(destination);
    if (object == nullptr)
    {
        bytes[size] = 0;
        return;
    }
    memcpy(bytes, UnboxValuePointer(object), size);
    bytes[size] = 1;
}
} // namespace corvan::vm
