// Method bodies of System.Activator: a new object of a type through its public constructor that takes the arguments
// (each an instance of its parameter's class, or null), a value type's default without arguments.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/MonoType.h"
#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/RuntimeInvoke.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeTests.h"
#include "Managed/mscorlib/System.Reflection/CheckedInvocation.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

#include <cstring>
#include <string>

namespace
{
namespace Sys = corvan::icalls::mscorlib::System;

std::string NameOf(ReflectionTypeObject* type)
{
    ManagedStringHeader* name = Sys::MonoType::FormattedName(type, true, false);
    return name != nullptr ? corvan::vm::StringToUtf8(name) : std::string("?");
}

[[noreturn]] void RaiseMissing(const std::string& message)
{
    corvan::vm::RaiseManagedException(corvan::vm::MakeMissingMethodException(message.c_str()));
}

bool Takes(const VmMethodRecord* constructor, ManagedArrayHeader* args)
{
    const uint32_t count = args != nullptr ? static_cast<uint32_t>(args->max_length) : 0;
    if (corvan::vm::MethodParameterCount(constructor) != count)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        CorvanObject* argument = corvan::vm::LoadArrayElement<CorvanObject*>(args, static_cast<int32_t>(i));
        const TypeDescriptor* parameter = corvan::vm::MethodGetParameterType(constructor, i);
        VmClassRecord* parameterClass = parameter != nullptr && !parameter->byref ? corvan::vm::ClassFromType(parameter) : nullptr;
        if (parameterClass == nullptr)
            return false;
        if (argument != nullptr && corvan::vm::IsInstanceOfClass(argument, parameterClass) == nullptr)
            return false;
    }
    return true;
}

CorvanObject* Create(System_Type* typeObject, ManagedArrayHeader* args)
{
    if (typeObject == nullptr)
        corvan::classlib::RaiseArgumentNull("type");
    auto* type = reinterpret_cast<ReflectionTypeObject*>(typeObject);
    VmClassRecord* klass = Sys::ClassOfTypeObject(type);
    if (klass == nullptr || Sys::MonoType::IsByRef(type) || Sys::MonoType::IsGenericParameter(type))
        RaiseMissing("Cannot create an instance of " + NameOf(type) + ".");
    if ((klass->flags & 0x20) != 0 || corvan::vm::ClassIsAbstract(klass))
        RaiseMissing("Cannot create an instance of " + NameOf(type) + ": it is an interface or abstract class.");
    const bool noArguments = args == nullptr || args->max_length == 0;
    if (klass->valuetype && noArguments)
        return corvan::vm::AllocateManagedObject(klass);  // a zeroed box: the type's default value
    // The class's own public instance constructors, read from its method records: the injector makes objects through
    // here on every request, so no array of constructor objects is built for each call.
    const VmMethodRecord* fitting = nullptr;
    int32_t fittingCount = 0;
    void* iterator = nullptr;
    while (const VmMethodRecord* method = corvan::vm::ClassNextMethod(klass, &iterator))
    {
        // The first character rules out every method but the constructors without a comparison.
        if (method->name == nullptr || method->name[0] != '.' || std::strcmp(method->name, ".ctor") != 0 ||
            !Sys::MemberSelectedHere(Sys::MethodAccess(method), Sys::kBindingPublic | Sys::kBindingInstance) || !Takes(method, args))
            continue;
        fitting = method;
        ++fittingCount;
    }
    if (fittingCount == 0)
        RaiseMissing("Constructor on type '" + NameOf(type) + "' not found.");
    if (fittingCount > 1)
        corvan::classlib::RaiseAmbiguousMatch("Ambiguous match found.");
    // A parameterless constructor of a class: the new object and the constructor run on it, as the checked
    // invocation does (its checks hold by the choice above), without the method object and the argument unpacking.
    // An error the constructor raises passes through as it would from there.
    if (noArguments && klass->rank == 0 && fitting->declaring_class != nullptr && fitting->declaring_class->rank == 0)
    {
        CorvanObject* created = corvan::vm::AllocateManagedObject(fitting->declaring_class);
        corvan::vm::RuntimeInvokeUnchecked(fitting, created, nullptr);
        return created;
    }
    // The method object is the runtime's cached one, kept alive by it.
    return corvan::classlib::reflection::InvokeChecked(corvan::vm::GetMethodObject(fitting, klass), nullptr, noArguments ? nullptr : args);
}
} // namespace

CorvanObject* System_Activator_CreateInstance(System_Type* type, const VmMethodRecord*)
{
    return Create(type, nullptr);
}

CorvanObject* System_Activator_CreateInstance_Arguments(System_Type* type, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Create(type, args);
}

// public static T CreateInstance<T>(): shared by every reference type, which the method's context names.
CorvanObject* System_Activator_CreateInstance_Object(const VmMethodRecord* method)
{
    VmClassRecord* klass = corvan::vm::MethodContextEntry<VmClassRecord>(method, 0);
    return Create(reinterpret_cast<System_Type*>(Sys::TypeObjectOfClass(klass)), nullptr);
}
