#include "Libraries/libcorvan/vm/FieldLayout.h"

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

namespace corvan::vm
{
namespace
{
constexpr uint32_t kObjectHeaderSize = 16;

FieldSizeAndAlignment ValueSizeOf(VmClassRecord* klass)
{
    if (klass == nullptr)
        return {0, 0};
    if (!ClassFlagAcquire(klass, kClassFlagSetupInProgress))
        EnsureClassInitialized(klass);
    const uint32_t size = klass->instance_size > kObjectHeaderSize ? klass->instance_size - kObjectHeaderSize : 0;
    return {size, klass->minimum_alignment};
}

FieldSizeAndAlignment UnderlyingOf(const VmClassRecord* enumClass, int depth);

FieldSizeAndAlignment SizeOf(const TypeDescriptor* type, int depth)
{
    if (type == nullptr || depth > 8)
        return {0, 0};
    if (const FieldSizeAndAlignment plain = ElementCodeSizeAndAlignment(static_cast<uint8_t>(type->type), type->byref);
        plain.size != 0)
        return plain;
    switch (type->type)
    {
        case kElementValueType:
        {
            VmClassRecord* klass = ClassFromType(type);
            if (klass != nullptr && klass->enumtype)
                return UnderlyingOf(klass, depth);
            return ValueSizeOf(klass);
        }
        case kElementGenericInst:
        {
            const GenericClassRecord* generic = type->data.genericClass;
            const TypeDefinitionRecord* definition =
                generic != nullptr ? TypeDefinitionByIndex(generic->type_definition_index) : nullptr;
            // A reference-type instance is a reference: its class is not needed, nor set up.
            if (definition == nullptr || (definition->bitfield & kTypeDefValueType) == 0)
                return {8, 8};
            if ((definition->bitfield & kTypeDefEnum) != 0)
                return UnderlyingOf(ClassForTypeDefinition(generic->type_definition_index), depth);
            return ValueSizeOf(ClassFromType(type));
        }
        default:
            return {0, 0};
    }
}

FieldSizeAndAlignment UnderlyingOf(const VmClassRecord* enumClass, int depth)
{
    if (enumClass == nullptr || enumClass->element_class == nullptr || enumClass->element_class == enumClass)
        return {0, 0};
    return SizeOf(enumClass->element_class->byval_arg, depth + 1);
}
} // namespace

FieldSizeAndAlignment GetFieldSizeAndAlignment(const TypeDescriptor* type)
{
    return SizeOf(type, 0);
}

void LayoutFields(uint64_t initialClassSize, uint64_t startOffset, uint8_t initialAlignment,
                  const std::vector<const TypeDescriptor*>& fieldTypes, FieldLayoutData* data)
{
    (void)initialClassSize;
    std::vector<FieldSizeAndAlignment> sizes;
    sizes.reserve(fieldTypes.size());
    for (const TypeDescriptor* type : fieldTypes)
        sizes.push_back(GetFieldSizeAndAlignment(type));
    data->offsets.assign(fieldTypes.size(), 0);
    const FieldLayoutSizes result =
        LayoutFieldSizes(startOffset, initialAlignment, sizes.data(), sizes.size(), data->offsets.data());
    data->classSize = result.classSize;
    data->actualSize = result.actualSize;
    data->minimumAlignment = result.minimumAlignment;
}
} // namespace corvan::vm
