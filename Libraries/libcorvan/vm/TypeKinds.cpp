/*
 * Tells reference types from the rest by element code, consulting metadata only for generic
 * instances, whose code fits both classes and value types.
 */
#include "Libraries/libcorvan/vm/TypeKinds.h"

#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

namespace corvan::vm
{
bool TypeIsReference(const TypeDescriptor* type)
{
    if (type == nullptr)
        return false;
    switch (type->type)
    {
        case kElementString:
        case kElementClass:
        case kElementObject:
        case kElementArray:
        case kElementSzArray:
            return true;
        case kElementGenericInst:
        {
            // The definition's value-type bit decides; a missing generic class or definition
            // counts as not a reference.
            const GenericClassRecord* genericClass = type->data.genericClass;
            const TypeDefinitionRecord* definition =
                genericClass != nullptr ? TypeDefinitionByIndex(genericClass->type_definition_index) : nullptr;
            return definition != nullptr && (definition->bitfield & kTypeDefValueType) == 0;
        }
        default:
            return false;
    }
}
} // namespace corvan::vm
