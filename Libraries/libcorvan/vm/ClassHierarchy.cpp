// Set-up of what dispatch and casts read: the implemented interfaces, the supertype table and the vtable with its
// interface offsets. Everything is copied from the metadata, where overrides and interface slots are resolved.
#include "Libraries/libcorvan/vm/UnresolvedCalls.h"
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/ClassSetupSteps.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/MetadataValidation.h"

#include <cstdio>

namespace corvan::vm
{
namespace
{
bool IsArrayClass(const VmClassRecord* klass)
{
    return klass->rank > 0 || (klass->byval_arg != nullptr && (klass->byval_arg->type == kElementSzArray ||
                                                               klass->byval_arg->type == kElementArray));
}

const GenericContext* InstanceContext(const VmClassRecord* klass)
{
    return &klass->generic_class->context;
}

// The metadata's type definition behind a class: its own, or its generic definition's.
const TypeDefinitionRecord* DefinitionRecordOf(const VmClassRecord* klass)
{
    if (klass->generic_class != nullptr)
        return TypeDefinitionByIndex(klass->generic_class->type_definition_index);
    return klass->type_definition;
}

VmClassRecord* InterfaceClass(const TypeDescriptor* type, const GenericContext* context)
{
    if (type == nullptr)
        return nullptr;
    return ClassFromType(context != nullptr ? InflateType(type, context) : type);
}

void CopyInterfaceOffsets(VmClassRecord* klass, const TypeDefinitionRecord* definition, uint16_t count,
                          const GenericContext* context)
{
    if (count == 0 || LoadArray(&klass->iface_offsets) != nullptr)
        return;
    auto* offsets = static_cast<VmInterfaceOffset*>(MetadataCalloc(count, sizeof(VmInterfaceOffset)));
    if (offsets == nullptr)
        RaiseOutOfMemoryException();
    for (uint16_t i = 0; i < count; ++i)
    {
        const InterfaceOffsetPair pair = InterfaceOffsetByIndex(definition->interface_offsets_start + i);
        offsets[i].interface_class = InterfaceClass(TypeByIndex(pair.interface_type_index), context);
        offsets[i].offset = pair.offset;
    }
    klass->iface_offset_count = count;
    PublishArray(&klass->iface_offsets, offsets);
}

// The method of a generic instance's slot: generic method instances and methods of the generic definition are
// inflated in the instance's context.
const VmMethodRecord* InstanceSlotMethod(uint32_t encoded, const GenericContext* context)
{
    if (EncodedKind(encoded) == kEncodedMethodSpec)
    {
        const GenericMethodRecord* spec = GenericMethodForSpec(static_cast<int32_t>(EncodedIndex(encoded)));
        const GenericMethodRecord* inflated = spec != nullptr ? InflateGenericMethod(spec, context) : nullptr;
        return inflated != nullptr ? GetInflatedMethod(inflated) : nullptr;
    }
    const VmMethodRecord* method = MethodForEncodedIndex(encoded);
    if (method == nullptr)
        return nullptr;
    if (method->declaring_class != nullptr && method->declaring_class->is_generic)
        return GetInflatedMethod(InternGenericMethod(method, context->class_inst, nullptr));
    return method;
}

// Set-up recurses into parents, so a chain that loops (a file changed under a running cache, or one that slipped past
// the load check) must stop here rather than in a stack overflow.
void RequireParentChainEnds(const VmClassRecord* klass)
{
    const TypeDefinitionRecord* definition = klass->type_definition;
    for (uint32_t depth = 0; definition != nullptr && definition->parent_index != kNoIndex; ++depth)
    {
        if (depth >= kMaxTypeChainDepth)
        {
            fprintf(stderr, "The class %s.%s cannot be set up: its parents loop or are deeper than %u.\n",
                    klass->namespaze != nullptr ? klass->namespaze : "", klass->name != nullptr ? klass->name : "?",
                    kMaxTypeChainDepth);
            RaiseManagedException(MakeTypeLoadException());
        }
        definition = TypeDefinitionByIndex(TypeDefinitionIndexOfType(TypeByIndex(definition->parent_index)));
    }
}
} // namespace

void ResolveClassParent(VmClassRecord* klass)
{
    if (klass->parent != nullptr || klass->type_definition == nullptr || klass->generic_class != nullptr)
        return;
    if (klass->type_definition->parent_index == kNoIndex)
        return;
    RequireParentChainEnds(klass);
    klass->parent = ClassFromType(TypeByIndex(klass->type_definition->parent_index));
}

void LoadInterfaceList(VmClassRecord* klass)
{
    if (LoadArray(&klass->implemented_interfaces) != nullptr)
        return;
    if (IsArrayClass(klass) && klass->type_definition == nullptr && klass->generic_class == nullptr)
    {
        SetupArrayInterfaces(klass);
        return;
    }
    const TypeDefinitionRecord* definition = DefinitionRecordOf(klass);
    if (definition == nullptr || klass->interfaces_count == 0)
        return;
    const GenericContext* context = klass->generic_class != nullptr ? InstanceContext(klass) : nullptr;
    const uint16_t count = klass->interfaces_count;
    auto* interfaces = static_cast<VmClassRecord**>(MetadataCalloc(count, sizeof(VmClassRecord*)));
    if (interfaces == nullptr)
        RaiseOutOfMemoryException();
    for (uint16_t i = 0; i < count; ++i)
        interfaces[i] = InterfaceClass(InterfaceByIndex(definition->interfaces_start + i), context);
    PublishArray(&klass->implemented_interfaces, interfaces);
}

void BuildSupertypeTable(VmClassRecord* klass)
{
    if (LoadArray(&klass->supertypes) != nullptr)
        return;
    ResolveClassParent(klass);
    VmClassRecord* parent = klass->parent;
    uint32_t depth = 1;
    if (parent != nullptr)
    {
        BuildSupertypeTable(parent);
        depth = parent->hierarchy_depth + 1u;
        // The depth is one byte wide; no real hierarchy comes near it, so a deeper one is corrupt metadata.
        if (depth > UINT8_MAX)
            RaiseManagedException(MakeTypeLoadException());
    }
    auto* supertypes = static_cast<VmClassRecord**>(MetadataCalloc(depth, sizeof(VmClassRecord*)));
    if (supertypes == nullptr)
        RaiseOutOfMemoryException();
    for (uint32_t i = 0; i + 1 < depth; ++i)
        supertypes[i] = parent->supertypes[i];
    supertypes[depth - 1] = klass;
    klass->hierarchy_depth = static_cast<uint8_t>(depth);
    PublishArray(&klass->supertypes, supertypes);
}

void BuildVTable(VmClassRecord* klass)
{
    if (ClassFlagAcquire(klass, kClassFlagVTableBuilt))
        return;
    if (IsArrayClass(klass) && klass->type_definition == nullptr && klass->generic_class == nullptr)
    {
        if (klass->element_class != nullptr && klass->element_class != klass)
            EnsureClassInitialized(klass->element_class);
        SetupArrayInterfaceOffsets(klass);
        ClassFlagSetRelease(klass, kClassFlagVTableBuilt);
        return;
    }
    if (klass->generic_class != nullptr)
    {
        VmClassRecord* definitionClass = GenericDefinitionClass(klass);
        const TypeDefinitionRecord* definition = DefinitionRecordOf(klass);
        if (definitionClass == nullptr || definition == nullptr)
            RaiseManagedException(MakeMaximumGenericDepthException());
        BuildVTable(definitionClass);
        const GenericContext* context = InstanceContext(klass);
        CopyInterfaceOffsets(klass, definition, definitionClass->iface_offset_count, context);
        // The record was made with room for the definition's slots.
        const uint16_t count = definitionClass->vtable_count;
        for (uint16_t i = 0; i < count; ++i)
        {
            const VmMethodRecord* method = InstanceSlotMethod(VtableMethodByIndex(definition->vtable_start + i), context);
            klass->vtable[i].method = method;
            // A method of the instance (not an instance of a generic method) without generated code gets the stub of
            // its signature, which raises the no-code error naming it; without a stub the slot keeps no code and
            // the call helpers raise the same error.
            CorvanMethodPointer code = method != nullptr ? method->code : nullptr;
            if (code == nullptr && method != nullptr && method->is_inflated && !method->is_generic)
                code = UnresolvedCallStub(method);
            klass->vtable[i].code = code;
        }
        klass->vtable_count = count;
    }
    else if (const TypeDefinitionRecord* definition = klass->type_definition)
    {
        CopyInterfaceOffsets(klass, definition, definition->interface_offsets_count, nullptr);
        const uint16_t count = definition->vtable_count;
        for (uint16_t i = 0; i < count && i < klass->vtable_count; ++i)
        {
            const VmMethodRecord* method = MethodForEncodedIndex(VtableMethodByIndex(definition->vtable_start + i));
            klass->vtable[i].method = method;
            klass->vtable[i].code = method != nullptr ? method->code : nullptr;
        }
    }
    ClassFlagSetRelease(klass, kClassFlagVTableBuilt);
}
} // namespace corvan::vm
