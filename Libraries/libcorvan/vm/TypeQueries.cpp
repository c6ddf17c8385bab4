/*
 * Answers questions about a type descriptor, first from its kind code and then from the bits of
 * its definition record. The kind is tested before the descriptor's data is read, because it
 * decides which data member applies. Classes and value types hold a definition index themselves,
 * while generic instances reach theirs through the generic class. Questions about underlying,
 * element or declaring types go on to class records, and the last group builds managed arrays of
 * reflection type objects.
 */
#include "Libraries/libcorvan/vm/TypeQueries.h"

#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <cstring>

namespace corvan::vm
{
namespace
{
// Primitives, arrays, pointers and generic parameters yield null, which DefinitionHas turns into
// false. For that reason TypeIsStruct has to list the primitives by code.
const TypeDefinitionRecord* DefinitionOf(const TypeDescriptor* type)
{
    if (type == nullptr)
        return nullptr;
    if (type->type == kElementGenericInst)
        return type->data.genericClass != nullptr
                   ? TypeDefinitionByIndex(type->data.genericClass->type_definition_index)
                   : nullptr;
    if (type->type == kElementValueType || type->type == kElementClass)
        return TypeDefinitionByIndex(type->data.typeDefinitionIndex);
    return nullptr;
}

bool DefinitionHas(const TypeDescriptor* type, uint32_t bit)
{
    const TypeDefinitionRecord* definition = DefinitionOf(type);
    return definition != nullptr && (definition->bitfield & bit) != 0;
}

// The image is compared as well as the name, so a type called System.DateTime in another assembly
// does not match.
bool IsCoreType(const TypeDescriptor* type, const char* namespaze, const char* name)
{
    if (type == nullptr || (type->type != kElementValueType && type->type != kElementClass))
        return false;
    const VmClassRecord* klass = TypeClassFromIndex(type);
    return klass != nullptr && klass->image == CoreLibraryImage() && strcmp(klass->name, name) == 0 &&
           strcmp(klass->namespaze, namespaze) == 0;
}

// Raises instead of returning null, so TypeObjectArray can pass the result straight to the
// allocation.
VmClassRecord* TypeArrayClass()
{
    VmClassRecord* arrayClass = GetVectorClass(CoreClasses().systemtype_class);
    if (arrayClass == nullptr)
        RaiseManagedException(
            MakeCoreException("System", "TypeLoadException", "The core library cannot make arrays of System.Type."));
    return arrayClass;
}

ManagedArrayHeader* TypeObjectArray(uint32_t count)
{
    return AllocateVectorArray(TypeArrayClass(), count);
}

// The index must lie below the count the array was made with; both callers loop up to that same
// count.
void StoreTypeObject(ManagedArrayHeader* array, uint32_t index, const TypeDescriptor* type)
{
    static_cast<CorvanObject**>(ArrayFirstElement(array))[index] = GetReflectionTypeObject(type);
}
} // namespace

bool TypeIsStruct(const TypeDescriptor* type)
{
    // The by-reference flag is separate from the kind code: int& still carries the code of int, so
    // it has to be ruled out before the switch.
    if (type == nullptr || type->byref)
        return false;
    switch (type->type)
    {
        // The primitives are the core library's structs (System.Int32 and the others), named by their own codes.
        case kElementBoolean: case kElementChar: case kElementI1: case kElementU1: case kElementI2: case kElementU2:
        case kElementI4: case kElementU4: case kElementI8: case kElementU8: case kElementR4: case kElementR8:
        case kElementI: case kElementU:
        case kElementTypedByRef:
            return true;
        case kElementValueType:
            // Structs and enums share this code, and only the definition's enum bit separates
            // them.
            return !DefinitionHas(type, kTypeDefEnum);
        case kElementGenericInst:
            // Generic classes and generic structs share this code, so the value-type bit is needed
            // too: Nullable<int> passes, List<int> does not.
            return DefinitionHas(type, kTypeDefValueType) && !DefinitionHas(type, kTypeDefEnum);
        default:
            return false;
    }
}

bool TypeIsEnum(const TypeDescriptor* type)
{
    return type != nullptr && type->type == kElementValueType && DefinitionHas(type, kTypeDefEnum);
}

const GenericParameterRecord* TypeGenericParameter(const TypeDescriptor* type)
{
    if (type == nullptr || (type->type != kElementVar && type->type != kElementMVar))
        return nullptr;
    return GenericParameterByIndex(type->data.genericParameterIndex);
}

VmClassRecord* TypeClassFromIndex(const TypeDescriptor* type)
{
    if (type == nullptr || (type->type != kElementValueType && type->type != kElementClass))
        return nullptr;
    return ClassForTypeDefinition(type->data.typeDefinitionIndex);
}

bool TypeIsGenericInstance(const TypeDescriptor* type)
{
    return type != nullptr && type->type == kElementGenericInst;
}

bool TypeIsValueTypeGenericInstance(const TypeDescriptor* type)
{
    return TypeIsGenericInstance(type) && DefinitionHas(type, kTypeDefValueType);
}

const TypeDescriptor* TypeUnderlying(const TypeDescriptor* type)
{
    if (type == nullptr || type->byref)
        return type;
    // Generic instances are let through because an enum nested in a generic class is one. The
    // class record is looked up only once the enum bit is seen, so other types return without that
    // work.
    if ((type->type != kElementValueType && type->type != kElementGenericInst) || !DefinitionHas(type, kTypeDefEnum))
        return type;
    const VmClassRecord* klass = ClassFromType(type);
    const TypeDescriptor* underlying = klass != nullptr ? ClassEnumBasetype(klass) : nullptr;
    // An enum whose base type cannot be found stands for itself, so null comes back only for a
    // null input.
    return underlying != nullptr ? underlying : type;
}

// Only one array layer is removed: int[][] gives the class of int[]. Pointers are not unwrapped
// and give their own class.
VmClassRecord* TypeClassOrElementClass(const TypeDescriptor* type)
{
    if (type == nullptr)
        return nullptr;
    if (type->type == kElementSzArray)
        return ClassFromType(type->data.elementType);
    if (type->type == kElementArray)
        return type->data.arrayType != nullptr ? ClassFromType(type->data.arrayType->element_type) : nullptr;
    return ClassFromType(type);
}

CorvanObject* TypeDeclaringTypeObject(const TypeDescriptor* type)
{
    if (type == nullptr || type->byref)
        return nullptr;
    if (const GenericParameterRecord* parameter = TypeGenericParameter(type))
    {
        const GenericContainerRecord* container = GenericContainerByIndex(parameter->owner_index);
        if (container == nullptr)
            return nullptr;
        VmClassRecord* owner = nullptr;
        // The container's owner index counts method definitions or type definitions depending on
        // this flag, so the lookup must follow it. The T of List<T> leads to List`1; a generic
        // method's parameter leads to the class that declares the method.
        if (container->is_method)
        {
            const VmMethodRecord* method = MethodForDefinition(container->owner_index);
            owner = method != nullptr ? method->declaring_class : nullptr;
        }
        else
            owner = ClassForTypeDefinition(container->owner_index);
        return owner != nullptr ? GetReflectionTypeObject(owner->byval_arg) : nullptr;
    }
    const VmClassRecord* klass = ClassFromType(type);
    const VmClassRecord* declaring = klass != nullptr ? klass->declaring_class : nullptr;
    return declaring != nullptr ? GetReflectionTypeObject(declaring->byval_arg) : nullptr;
}

// An instance reports the arguments in its context, while a class or value type reports the
// parameters of its container. A type with neither still gets an array, of length zero, so the
// result can be enumerated without a null test.
ManagedArrayHeader* TypeGenericArgumentObjects(const TypeDescriptor* type)
{
    if (TypeIsGenericInstance(type) && type->data.genericClass != nullptr)
    {
        const GenericInstRecord* arguments = type->data.genericClass->context.class_inst;
        // An instance whose context has no class arguments counts as having none and yields an
        // empty array.
        const uint32_t count = arguments != nullptr ? arguments->type_argc : 0;
        ManagedArrayHeader* array = TypeObjectArray(count);
        for (uint32_t i = 0; i < count; ++i)
            StoreTypeObject(array, i, arguments->type_argv[i]);
        return array;
    }
    const VmClassRecord* klass = TypeClassFromIndex(type);
    const GenericContainerRecord* container =
        klass != nullptr ? GenericContainerByIndex(klass->generic_container_index) : nullptr;
    const uint32_t count = static_cast<uint32_t>(GenericContainerParameterCount(container));
    if (count == 0)
        return TypeObjectArray(0);
    ManagedArrayHeader* array = TypeObjectArray(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // A parameter has no ready descriptor here, so its class record supplies one. The position
        // i counts from zero within the container and is also the slot in the result.
        VmClassRecord* parameterClass =
            GenericParameterClass(GenericContainerParameter(container, static_cast<int32_t>(i)));
        StoreTypeObject(array, i, parameterClass != nullptr ? parameterClass->byval_arg : nullptr);
    }
    return array;
}

// A missing generic class gives false; only an existing one that holds the no-index value counts.
bool TypeIsUngeneratedGenericInstance(const TypeDescriptor* type)
{
    return TypeIsGenericInstance(type) && type->data.genericClass != nullptr &&
           type->data.genericClass->type_definition_index == kNoIndex;
}

// DBNull, DateTime and Decimal have no kind code of their own, unlike int or string, so they are
// recognised by image and name.
bool TypeIsSystemDBNull(const TypeDescriptor* type)
{
    return IsCoreType(type, "System", "DBNull");
}

bool TypeIsSystemDateTime(const TypeDescriptor* type)
{
    return IsCoreType(type, "System", "DateTime");
}

bool TypeIsSystemDecimal(const TypeDescriptor* type)
{
    return IsCoreType(type, "System", "Decimal");
}
} // namespace corvan::vm
