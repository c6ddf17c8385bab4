// A class's methods array and the method records behind it. The records of definitions are the metadata cache's
// (one per method definition), so a method reached through a class, a vtable or a usage slot is the same record.
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/ClassSetupSteps.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

namespace corvan::vm
{
namespace
{
VmParameterRecord* BuildParameters(const MethodDefinitionRecord* definition)
{
    const uint16_t count = definition->parameter_count;
    if (count == 0)
        return nullptr;
    auto* parameters = static_cast<VmParameterRecord*>(MetadataCalloc(count, sizeof(VmParameterRecord)));
    if (parameters == nullptr)
        RaiseOutOfMemoryException();
    for (uint16_t j = 0; j < count; ++j)
    {
        VmParameterRecord& parameter = parameters[j];
        parameter.position = j;
        const ParameterDefinitionRecord* record = ParameterByIndex(definition->parameter_start + j);
        if (record == nullptr)
            continue;  // a range past the table: the parameter keeps its position and nothing else
        parameter.name = StringByIndex(record->name_index);
        parameter.token = static_cast<int32_t>(record->token);
        parameter.custom_attribute_index = record->custom_attribute_index;
        parameter.parameter_type = TypeByIndex(record->type_index);
    }
    return parameters;
}

bool IsArrayClass(const VmClassRecord* klass)
{
    return klass->rank > 0 && klass->type_definition == nullptr && klass->generic_class == nullptr;
}
} // namespace

const VmMethodRecord* BuildMethodRecordWithParameters(VmClassRecord* declaringClass, int32_t methodDefinitionIndex)
{
    const VmMethodRecord* built = BuildMethodRecordFromMetadata(declaringClass, methodDefinitionIndex);
    if (built == nullptr)
        return nullptr;
    // Not yet published: the cache stores it once this returns.
    auto* method = const_cast<VmMethodRecord*>(built);
    method->parameters = BuildParameters(method->method_definition);
    return method;
}

void LoadMethodRecords(VmClassRecord* klass)
{
    if (LoadArray(&klass->methods) != nullptr)
        return;
    if (klass->method_count == 0 && klass->rank == 0)
        return;
    if (klass->generic_class != nullptr)
    {
        VmClassRecord* definition = GenericDefinitionClass(klass);
        if (definition == nullptr || definition == klass)
            return;
        EnsureClassInitialized(definition);
        LoadMethodRecords(definition);
        if (klass->method_count == 0 || definition->methods == nullptr)
            return;
        auto* methods = static_cast<const VmMethodRecord**>(MetadataCalloc(klass->method_count, sizeof(void*)));
        if (methods == nullptr)
            RaiseOutOfMemoryException();
        for (uint16_t i = 0; i < klass->method_count && i < definition->method_count; ++i)
            if (definition->methods[i] != nullptr)
                methods[i] = InflateMethod(definition->methods[i], klass, &klass->generic_class->context);
        PublishArray(&klass->methods, methods);
        return;
    }
    if (IsArrayClass(klass))
    {
        if (klass->element_class != nullptr && klass->element_class != klass)
            EnsureClassInitialized(klass->element_class);
        BuildVTable(klass);  // the array's methods come with its interface offsets
        return;
    }
    const TypeDefinitionRecord* definition = klass->type_definition;
    if (definition == nullptr)
        return;
    auto* methods = static_cast<const VmMethodRecord**>(MetadataCalloc(klass->method_count, sizeof(void*)));
    if (methods == nullptr)
        RaiseOutOfMemoryException();
    for (uint16_t i = 0; i < klass->method_count; ++i)
    {
        const VmMethodRecord* method = MethodForDefinition(definition->method_start + i);
        // A record made before the set-up's builders were installed lacks its parameters; they are added once,
        // under the class lock, before the class publishes its methods.
        if (method != nullptr && method->parameters == nullptr && method->parameter_count > 0 &&
            method->method_definition != nullptr && !method->is_inflated)
            __atomic_store_n(&const_cast<VmMethodRecord*>(method)->parameters,
                             BuildParameters(method->method_definition), __ATOMIC_RELEASE);
        methods[i] = method;
    }
    PublishArray(&klass->methods, methods);
}
} // namespace corvan::vm
