// Queries over class records: the finalizer and type initializer, default constructors, element and value sizes,
// and the small accessors.
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/ClassSetupSteps.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/MetadataValidation.h"

#include <algorithm>
#include <cstring>

namespace corvan::vm
{
namespace
{
constexpr uint16_t kMethodSpecialName = 0x0800;
// Written under the class lock when System.Object is set up; read after EnsureClassInitialized, whose acquire
// load of `initialized` orders it.
int32_t s_FinalizerSlot = -1;
} // namespace

void RecordFinalizerSlot(VmClassRecord* objectClass)
{
    for (uint16_t i = 0; i < objectClass->vtable_count; ++i)
    {
        const VmMethodRecord* method = objectClass->vtable[i].method;
        if (method != nullptr && method->name != nullptr && strcmp(method->name, "Finalize") == 0)
        {
            __atomic_store_n(&s_FinalizerSlot, static_cast<int32_t>(i), __ATOMIC_RELEASE);
            return;
        }
    }
}

void ClearFinalizerSlot()
{
    __atomic_store_n(&s_FinalizerSlot, -1, __ATOMIC_RELEASE);
}

int32_t FinalizerSlot()
{
    return __atomic_load_n(&s_FinalizerSlot, __ATOMIC_ACQUIRE);
}

const VmMethodRecord* GetFinalizer(VmClassRecord* klass)
{
    EnsureClassInitialized(klass);
    if (!ClassFlagAcquire(klass, kClassFlagHasFinalizer))
        return nullptr;
    const int32_t slot = FinalizerSlot();
    if (slot < 0 || slot >= klass->vtable_count)
        return nullptr;
    return klass->vtable[slot].method;
}

const VmMethodRecord* GetTypeInitializer(VmClassRecord* klass)
{
    if (!ClassFlagAcquire(klass, kClassFlagHasTypeInitializer))
        return nullptr;
    for (VmClassRecord* c = klass; c != nullptr; c = c->parent)
    {
        SetupClassMethods(c);
        if (c->methods == nullptr)
            continue;
        for (uint16_t i = 0; i < c->method_count; ++i)
        {
            const VmMethodRecord* method = c->methods[i];
            if (method != nullptr && method->name != nullptr && strcmp(method->name, ".cctor") == 0 &&
                (method->flags & kMethodSpecialName) != 0)
                return method;
        }
    }
    return nullptr;
}

bool HasDefaultConstructor(VmClassRecord* klass)
{
    SetupClassMethods(klass);
    if (klass->methods == nullptr)
        return false;
    for (uint16_t i = 0; i < klass->method_count; ++i)
    {
        const VmMethodRecord* method = klass->methods[i];
        if (method != nullptr && method->name != nullptr && strncmp(method->name, ".ctor", 5) == 0 &&
            method->parameter_count == 0)
            return true;
    }
    return false;
}

int32_t ArrayElementSize(const VmClassRecord* elementClass)
{
    // Enums and generic instances step to another class or type; a chain longer than this is corrupt.
    constexpr int kMaxSteps = 64;
    const VmClassRecord* klass = elementClass;
    const TypeDescriptor* type = klass != nullptr ? klass->byval_arg : nullptr;
    for (int step = 0; type != nullptr && step < kMaxSteps; ++step)
    {
        switch (type->type)
        {
            case kElementBoolean: case kElementI1: case kElementU1:
                return 1;
            case kElementChar: case kElementI2: case kElementU2:
                return 2;
            case kElementI4: case kElementU4: case kElementR4:
                return 4;
            case kElementVoid:
                return 0;
            case kElementValueType:
            {
                VmClassRecord* valueClass = klass != nullptr && klass->byval_arg == type ? const_cast<VmClassRecord*>(klass)
                                                                                         : ClassFromType(type);
                if (valueClass == nullptr)
                    return -1;
                if (valueClass->enumtype && valueClass->element_class != nullptr && valueClass->element_class != valueClass)
                {
                    klass = valueClass->element_class;
                    type = klass->byval_arg;
                    continue;
                }
                return static_cast<int32_t>(valueClass->instance_size) - 16;
            }
            case kElementGenericInst:
            {
                const GenericClassRecord* generic = type->data.genericClass;
                VmClassRecord* definition =
                    generic != nullptr ? ClassForTypeDefinition(generic->type_definition_index) : nullptr;
                if (definition == nullptr)
                    return -1;
                klass = definition;
                type = definition->byval_arg;
                continue;
            }
            case kElementEnd: case kElementByRef: case kElementTypedByRef: case 0x17: case 0x1a: case kElementFnPtr:
                return -1;
            default:
                return type->type >= 0x1f ? -1 : 8;
        }
    }
    return -1;
}

int32_t ValueSizeAndAlignment(VmClassRecord* klass, uint8_t* alignment)
{
    if (!ClassFlagAcquire(klass, kClassFlagSetupInProgress))
        EnsureClassInitialized(klass);
    if (alignment != nullptr)
        *alignment = klass->minimum_alignment;
    return static_cast<int32_t>(klass->instance_size) - 16;
}

const TypeDescriptor* ClassEnumBasetype(const VmClassRecord* klass)
{
    if (!klass->enumtype || klass->element_class == nullptr || klass->element_class == klass)
        return nullptr;
    return klass->element_class->byval_arg;
}

VmClassRecord* GenericDefinitionClass(const VmClassRecord* klass)
{
    if (klass->generic_class == nullptr)
        return const_cast<VmClassRecord*>(klass);
    return ClassForTypeDefinition(klass->generic_class->type_definition_index);
}

const GenericParameterRecord* GenericContainerParameter(const GenericContainerRecord* container, int32_t i)
{
    if (i < 0 || i >= GenericContainerParameterCount(container))
        return nullptr;
    return GenericParameterByIndex(container->generic_parameter_start + i);
}

int32_t GenericContainerParameterCount(const GenericContainerRecord* container)
{
    if (container == nullptr || container->type_argc <= 0 || container->generic_parameter_start < 0)
        return 0;
    // A count the parameter table cannot hold is corrupt: only parameters that exist are ever visited.
    const int64_t available =
        static_cast<int64_t>(MetadataFile().Count(kTableGenericParameters)) - container->generic_parameter_start;
    const int64_t count = std::min<int64_t>({container->type_argc, available, kMaxGenericArity});
    return count > 0 ? static_cast<int32_t>(count) : 0;
}
} // namespace corvan::vm
