#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MonoMethod.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/RuntimeInvoke.h"
#include "Libraries/libcorvan/vm/TypeNames.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <cstring>
#include <string>
#include <vector>

namespace corvan::icalls::mscorlib::System::Reflection
{
namespace
{
ReflectionMethodObject* MethodObjectOf(CorvanObject* method)
{
    if (method == nullptr)
        vm::RaiseNullReferenceException();
    return reinterpret_cast<ReflectionMethodObject*>(method);
}

// The method type arguments of an instance; null when it has none.
const GenericInstRecord* MethodArguments(const VmMethodRecord* method)
{
    if (!vm::MethodIsInflated(method) || method->generic_method == nullptr)
        return nullptr;
    return method->generic_method->context.method_inst;
}

// The generic method definition a method stands for without method arguments: itself, or, for a method inflated only
// over its class's arguments, its definition. Null when the method is no generic definition.
const VmMethodRecord* GenericDefinitionOf(const VmMethodRecord* method)
{
    if (!vm::MethodIsInflated(method))
        return vm::MethodIsGeneric(method) ? method : nullptr;
    if (method->generic_method == nullptr || MethodArguments(method) != nullptr)
        return nullptr;
    const VmMethodRecord* definition = method->generic_method->method_definition;
    return definition != nullptr && vm::MethodIsGeneric(definition) ? definition : nullptr;
}

const GenericContainerRecord* ContainerOf(const VmMethodRecord* definition)
{
    return definition != nullptr ? definition->generic_container : nullptr;
}

bool IsConstructor(const VmMethodRecord* method)
{
    return method->name != nullptr && strcmp(method->name, ".ctor") == 0;
}

// The constructor of an array class: the int arguments are the lengths, or the lower bounds and then the lengths.
CorvanObject* NewArrayFromArguments(VmClassRecord* arrayClass, ManagedArrayHeader* arguments)
{
    const uint32_t rank = arrayClass->rank;
    const uint32_t count = arguments != nullptr ? arguments->max_length : 0;
    if (count != rank && count != 2 * rank)
        vm::RaiseManagedException(vm::MakeArgumentException(
            "parameters", "An array constructor takes the lengths, or the lower bounds and the lengths."));
    std::vector<int64_t> values(count);
    auto** slots = static_cast<CorvanObject**>(vm::ArrayFirstElement(arguments));
    for (uint32_t i = 0; i < count; ++i)
    {
        if (slots[i] == nullptr || vm::ObjectClass(slots[i]) != vm::CoreClasses().int32_class)
            vm::RaiseManagedException(
                vm::MakeArgumentException("parameters", "An array constructor's arguments must be Int32 values."));
        int32_t value = 0;
        memcpy(&value, vm::UnboxValuePointer(slots[i]), sizeof(value));
        values[i] = value;
    }
    const bool withBounds = count == 2 * rank && rank != 0;
    return &vm::AllocateArray(arrayClass, values.data() + (withBounds ? rank : 0), withBounds ? values.data() : nullptr)
                ->object;
}

std::string NamesOf(const std::vector<const TypeDescriptor*>& types)
{
    std::string names;
    for (size_t i = 0; i < types.size(); ++i)
        names += (i != 0 ? ", " : "") + vm::GetTypeName(types[i], vm::kTypeNameFormatFullName);
    return names;
}
} // namespace

CorvanObject* MonoMethod::BaseDefinition(CorvanObject* method)
{
    const VmMethodRecord* record = MethodObjectOf(method)->method;
    VmClassRecord* declaring = record->declaring_class;
    if (declaring == nullptr || (record->flags & kMethodVirtual) == 0 || vm::ClassIsInterface(declaring) ||
        (record->flags & kMethodNewSlot) != 0)
        return method;
    const uint16_t slot = record->slot;
    VmClassRecord* highest = declaring;
    while (highest->parent != nullptr && highest->parent->vtable_count > slot)
        highest = highest->parent;
    if (highest == declaring)
        return method;
    vm::EnsureClassInitialized(highest);
    const VmMethodRecord* base = highest->vtable[slot].method;
    if (base == nullptr)
    {
        void* iterator = nullptr;
        while (const VmMethodRecord* candidate = vm::ClassNextMethod(highest, &iterator))
            if (candidate->slot == slot)
            {
                base = candidate;
                break;
            }
    }
    return base != nullptr ? vm::GetMethodObject(base, highest) : method;
}

bool MonoMethod::IsGenericMethod(CorvanObject* method)
{
    const VmMethodRecord* record = MethodObjectOf(method)->method;
    return GenericDefinitionOf(record) != nullptr || MethodArguments(record) != nullptr;
}

bool MonoMethod::IsGenericMethodDefinition(CorvanObject* method)
{
    return GenericDefinitionOf(MethodObjectOf(method)->method) != nullptr;
}

ManagedStringHeader* MonoMethod::NameOf(CorvanObject* method)
{
    ReflectionMethodObject* object = MethodObjectOf(method);
    object->name = vm::NewStringFromUtf8(object->method->name != nullptr ? object->method->name : "");
    return object->name;
}

CorvanObject* MonoMethod::DllImportData(CorvanObject* method)
{
    MethodObjectOf(method);
    return vm::AllocateManagedObject(RequireCoreClass("System.Runtime.InteropServices", "DllImportAttribute"));
}

ManagedArrayHeader* MonoMethod::GenericArgumentsOf(CorvanObject* method)
{
    const VmMethodRecord* record = MethodObjectOf(method)->method;
    std::vector<CorvanObject*> types;
    if (const GenericInstRecord* arguments = MethodArguments(record))
    {
        for (uint32_t i = 0; i < arguments->type_argc; ++i)
            types.push_back(vm::GetReflectionTypeObject(arguments->type_argv[i]));
    }
    else if (const GenericContainerRecord* container = ContainerOf(GenericDefinitionOf(record)))
    {
        const int32_t count = vm::GenericContainerParameterCount(container);
        for (int32_t i = 0; i < count; ++i)
            types.push_back(TypeObjectOfClass(vm::GenericParameterClass(vm::GenericContainerParameter(container, i))));
    }
    return ObjectVector(vm::CoreClasses().systemtype_class, types);
}

CorvanObject* MonoMethod::Invoke(CorvanObject* method, CorvanObject* target, ManagedArrayHeader* arguments,
                                 CorvanObject** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    const VmMethodRecord* record = MethodObjectOf(method)->method;
    void* receiver = nullptr;
    if (vm::MethodIsInstance(record))
    {
        if (target != nullptr)
        {
            if (record->declaring_class == nullptr || vm::IsInstanceOfClass(target, record->declaring_class) == nullptr)
                return nullptr;
            if (const VmMethodRecord* targetMethod = vm::VirtualMethodOf(target, record))
                record = targetMethod;
            receiver = target;
        }
        else if (!IsConstructor(record))
            vm::RaiseManagedException(vm::MakeTargetException("Non-static method requires a target"));
    }
    const uint32_t count = arguments != nullptr ? arguments->max_length : 0;
    if (count != vm::MethodParameterCount(record))
        return nullptr;
    if (IsConstructor(record) && record->declaring_class != nullptr && record->declaring_class->rank != 0)
        return NewArrayFromArguments(record->declaring_class, arguments);
    CorvanObject* raised = nullptr;
    CorvanObject* result = vm::RuntimeInvokeWithObjectArray(record, receiver, arguments, &raised);
    if (raised != nullptr)
        vm::RaiseManagedException(raised);
    return result;
}

CorvanObject* MonoMethod::MakeGeneric(CorvanObject* method, ManagedArrayHeader* typeArguments)
{
    const VmMethodRecord* record = MethodObjectOf(method)->method;
    const GenericContainerRecord* container = ContainerOf(GenericDefinitionOf(record));
    if (container == nullptr)
        vm::RaiseManagedException(vm::MakeInvalidOperationException(""));
    const std::vector<const TypeDescriptor*> types = TypeArgumentDescriptors(typeArguments, "methodInstantiation");
    if (types.size() != static_cast<size_t>(container->type_argc))
        vm::RaiseManagedException(vm::MakeArgumentException(
            "methodInstantiation",
            "The number of generic arguments provided doesn't equal the arity of the generic method definition."));
    const VmMethodRecord* instance =
        vm::InflateGenericMethodDefinition(record, types.data(), static_cast<uint32_t>(types.size()));
    if (instance == nullptr)
    {
        const VmClassRecord* declaringClass = record->declaring_class;
        const std::string declaring =
            declaringClass != nullptr ? vm::GetTypeName(declaringClass->byval_arg, vm::kTypeNameFormatFullName) : "";
        const std::string message = "Failed to construct generic method '" + declaring + "::" +
                                    (record->name != nullptr ? record->name : "") + "' with generic arguments [" +
                                    NamesOf(types) + "] at runtime.";
        vm::RaiseManagedException(vm::MakeNotSupportedException(message.c_str()));
    }
    return vm::GetMethodObject(instance, nullptr);
}
} // namespace corvan::icalls::mscorlib::System::Reflection
