// The class of a type descriptor, by its element type code.
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

namespace corvan::vm
{
namespace
{
VmClassRecord* PrimitiveClass(uint8_t code)
{
    const CoreLibraryClassTable& core = CoreClasses();
    switch (code)
    {
        case kElementVoid: return core.void_class;
        case kElementBoolean: return core.boolean_class;
        case kElementChar: return core.char_class;
        case kElementI1: return core.sbyte_class;
        case kElementU1: return core.byte_class;
        case kElementI2: return core.int16_class;
        case kElementU2: return core.uint16_class;
        case kElementI4: return core.int32_class;
        case kElementU4: return core.uint32_class;
        case kElementI8: return core.int64_class;
        case kElementU8: return core.uint64_class;
        case kElementR4: return core.single_class;
        case kElementR8: return core.double_class;
        case kElementString: return core.string_class;
        case kElementTypedByRef: return core.typed_reference_class;
        case kElementI: return core.intptr_class;
        case kElementU: return core.uintptr_class;
        case kElementObject: return core.object_class;
        default: return nullptr;
    }
}
} // namespace

VmClassRecord* ClassFromType(const TypeDescriptor* type)
{
    if (type == nullptr)
        return nullptr;
    switch (type->type)
    {
        case kElementVoid: case kElementBoolean: case kElementChar: case kElementI1: case kElementU1:
        case kElementI2: case kElementU2: case kElementI4: case kElementU4: case kElementI8: case kElementU8:
        case kElementR4: case kElementR8: case kElementString: case kElementTypedByRef: case kElementI:
        case kElementU: case kElementObject:
            // Before the table is filled (or without a core library) the descriptor's own definition answers.
            if (VmClassRecord* klass = PrimitiveClass(static_cast<uint8_t>(type->type)))
                return klass;
            return ClassFromDefinitionType(type);
        case kElementValueType: case kElementClass:
            return ClassFromDefinitionType(type);
        case kElementPtr:
        {
            VmClassRecord* element = ClassFromType(type->data.elementType);
            return element != nullptr ? PointerClassOf(element) : nullptr;
        }
        case kElementVar: case kElementMVar:
            return GenericParameterClass(GenericParameterByIndex(type->data.genericParameterIndex));
        case kElementArray:
        {
            const ArrayTypeRecord* array = type->data.arrayType;
            VmClassRecord* element = array != nullptr ? ClassFromType(array->element_type) : nullptr;
            return element != nullptr ? GetArrayClass(element, array->rank, true) : nullptr;
        }
        case kElementSzArray:
        {
            VmClassRecord* element = ClassFromType(type->data.elementType);
            return element != nullptr ? GetArrayClass(element, 1, false) : nullptr;
        }
        case kElementGenericInst:
            return type->data.genericClass != nullptr
                       ? GenericInstanceClass(const_cast<GenericClassRecord*>(type->data.genericClass))
                       : nullptr;
        default:
            return nullptr;
    }
}
} // namespace corvan::vm
