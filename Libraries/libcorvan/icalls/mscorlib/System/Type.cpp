#include "Libraries/libcorvan/icalls/mscorlib/System/Type.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/ManagedCallers.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeComparison.h"
#include "Libraries/libcorvan/vm/TypeFromName.h"
#include "Libraries/libcorvan/vm/TypeNames.h"
#include "Libraries/libcorvan/vm/TypeQueries.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <string>
#include <vector>

namespace corvan::icalls::mscorlib::System
{
namespace
{
bool IsGenericDefinitionClass(const VmClassRecord* klass)
{
    return klass != nullptr && klass->is_generic && klass->generic_class == nullptr;
}

uint32_t GenericArity(const VmClassRecord* klass)
{
    const GenericContainerRecord* container = vm::GenericContainerByIndex(klass->generic_container_index);
    return static_cast<uint32_t>(vm::GenericContainerParameterCount(container));
}

int32_t CodeOfElementType(const TypeDescriptor* type)
{
    switch (type->type)
    {
        case kElementBoolean: return kTypeCodeBoolean;
        case kElementChar: return kTypeCodeChar;
        case kElementI1: return kTypeCodeSByte;
        case kElementU1: return kTypeCodeByte;
        case kElementI2: return kTypeCodeInt16;
        case kElementU2: return kTypeCodeUInt16;
        case kElementI4: return kTypeCodeInt32;
        case kElementU4: return kTypeCodeUInt32;
        case kElementI8: return kTypeCodeInt64;
        case kElementU8: return kTypeCodeUInt64;
        case kElementR4: return kTypeCodeSingle;
        case kElementR8: return kTypeCodeDouble;
        case kElementString: return kTypeCodeString;
        default: return kTypeCodeObject;
    }
}

} // namespace

bool Type::SameType(ReflectionTypeObject* type, ReflectionTypeObject* other)
{
    if (type == nullptr || other == nullptr || type->type == nullptr || other->type == nullptr)
        return false;
    return vm::TypeEquals(type->type, other->type);
}

bool Type::IsGenericType(ReflectionTypeObject* type)
{
    const TypeDescriptor* descriptor = TypeOfObject(type);
    if (descriptor == nullptr || descriptor->byref)
        return false;
    return vm::TypeIsGenericInstance(descriptor) || IsGenericDefinitionClass(vm::TypeClassFromIndex(descriptor));
}

bool Type::IsGenericTypeDefinition(ReflectionTypeObject* type)
{
    const TypeDescriptor* descriptor = TypeOfObject(type);
    return descriptor != nullptr && !descriptor->byref && IsGenericDefinitionClass(vm::TypeClassFromIndex(descriptor));
}

CorvanObject* Type::GenericDefinitionOf(ReflectionTypeObject* type)
{
    const TypeDescriptor* descriptor = TypeOfObject(type);
    if (descriptor == nullptr || descriptor->byref)
        return nullptr;
    if (IsGenericDefinitionClass(vm::TypeClassFromIndex(descriptor)))
        return &type->object;
    if (!vm::TypeIsGenericInstance(descriptor))
        return nullptr;
    VmClassRecord* klass = vm::ClassFromType(descriptor);
    return klass != nullptr ? TypeObjectOfClass(vm::GenericDefinitionClass(klass)) : nullptr;
}

int32_t Type::TypeCodeOf(ReflectionTypeObject* type)
{
    const TypeDescriptor* descriptor = TypeOfObject(type);
    if (descriptor == nullptr || descriptor->byref)
        return kTypeCodeObject;
    if (descriptor->type == kElementValueType)
    {
        if (vm::TypeIsEnum(descriptor))
        {
            const TypeDescriptor* underlying = vm::TypeUnderlying(descriptor);
            return underlying != descriptor ? CodeOfElementType(underlying) : kTypeCodeObject;
        }
        if (vm::TypeIsSystemDecimal(descriptor))
            return kTypeCodeDecimal;
        if (vm::TypeIsSystemDateTime(descriptor))
            return kTypeCodeDateTime;
        return kTypeCodeObject;
    }
    if (descriptor->type == kElementClass)
        return vm::TypeIsSystemDBNull(descriptor) ? kTypeCodeDBNull : kTypeCodeObject;
    return CodeOfElementType(descriptor);
}

CorvanObject* Type::FromHandle(const TypeDescriptor* handle)
{
    return handle != nullptr ? TypeObjectOfClass(vm::ClassFromType(handle)) : nullptr;
}

CorvanObject* Type::FromName(ManagedStringHeader* name, bool throwOnError, bool ignoreCase)
{
    if (name == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("typeName"));
    vm::ParsedTypeName parsed;
    if (!vm::ParseTypeName(vm::StringToUtf8(name), true, &parsed))
    {
        if (throwOnError)
            vm::RaiseManagedException(vm::MakeArgumentException("typeName", "Invalid type name"));
        return nullptr;
    }
    const TypeDescriptor* type = vm::TypeFromParsedName(parsed, vm::ExecutingImage(), throwOnError, ignoreCase);
    return type != nullptr ? vm::GetReflectionTypeObject(type) : nullptr;
}

bool Type::IsArray(ReflectionTypeObject* type)
{
    const VmClassRecord* klass = ClassOfTypeObject(type);
    return klass != nullptr && klass->rank != 0;
}

bool Type::IsInstance(ReflectionTypeObject* type, CorvanObject* object)
{
    VmClassRecord* klass = ClassOfTypeObject(type);
    return klass != nullptr && object != nullptr && vm::IsInstanceOfClass(object, klass) != nullptr;
}

CorvanObject* Type::MakeGeneric(ReflectionTypeObject* definition, ManagedArrayHeader* typeArguments)
{
    VmClassRecord* klass = ClassOfTypeObject(definition);
    if (!IsGenericDefinitionClass(klass))
        vm::RaiseManagedException(vm::MakeInvalidOperationException(nullptr));
    const std::vector<const TypeDescriptor*> types = TypeArgumentDescriptors(typeArguments, "typeArguments");
    if (types.size() != GenericArity(klass))
        vm::RaiseManagedException(vm::MakeArgumentException(
            "typeArguments",
            "The number of generic arguments provided doesn't equal the arity of the generic type definition."));
    VmClassRecord* instance =
        vm::GenericInstanceClassFromArguments(klass, types.data(), static_cast<uint32_t>(types.size()));
    if (instance == nullptr)
    {
        std::string message = "Failed to construct generic type '" +
                              vm::GetTypeName(klass->byval_arg, vm::kTypeNameFormatFullName) +
                              "' with generic arguments [";
        for (size_t i = 0; i < types.size(); ++i)
            message += (i != 0 ? ", " : "") + vm::GetTypeName(types[i], vm::kTypeNameFormatFullName);
        message += "] at runtime.";
        vm::RaiseManagedException(vm::MakeNotSupportedException(message.c_str()));
    }
    return TypeObjectOfClass(instance);
}

bool Type::IsAssignable(ReflectionTypeObject* type, ReflectionTypeObject* from)
{
    const TypeDescriptor* to = TypeOfObject(type);
    const TypeDescriptor* source = TypeOfObject(from);
    if (to == nullptr || source == nullptr || (to->byref && !source->byref))
        return false;
    VmClassRecord* toClass = vm::ClassFromType(to);
    VmClassRecord* fromClass = vm::ClassFromType(source);
    return toClass != nullptr && fromClass != nullptr && vm::IsClassAssignableFrom(toClass, fromClass);
}

bool Type::IsSubclass(ReflectionTypeObject* type, ReflectionTypeObject* other, bool checkInterfaces)
{
    if (other == nullptr)
        return false;
    VmClassRecord* klass = ClassOfTypeObject(type);
    VmClassRecord* otherClass = ClassOfTypeObject(other);
    return klass != nullptr && otherClass != nullptr && vm::IsClassSubclassOf(klass, otherClass, checkInterfaces);
}

CorvanObject* Type::MakeByRef(ReflectionTypeObject* type)
{
    const VmClassRecord* klass = ClassOfTypeObject(type);
    return klass != nullptr ? vm::GetReflectionTypeObject(klass->this_arg) : nullptr;
}
} // namespace corvan::icalls::mscorlib::System
