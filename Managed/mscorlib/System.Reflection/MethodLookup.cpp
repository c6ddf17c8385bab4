// Method bodies of the lookups by name: a method by name and parameter types (the default binder's choice), a type by
// its name, a type's assembly-qualified name, and a delegate over a method and a target. The delegate is made only
// when the method's signature fits the delegate's: a call through a delegate passes its arguments as the delegate's
// Invoke declares them, so a value type where the method wants a reference (or another result) would be read as
// something it is not.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/Delegate.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/MonoType.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/Type.h"
#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeComparison.h"
#include "Libraries/libcorvan/vm/TypeKinds.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

#include <vector>

namespace
{
namespace Sys = corvan::icalls::mscorlib::System;

constexpr int32_t kBindingIgnoreCase = 1;

ReflectionTypeObject* AsTypeObject(System_Type* type)
{
    return reinterpret_cast<ReflectionTypeObject*>(corvan::vm::CodegenNullCheck(type));
}

ReflectionTypeObject* TypeObjectOf(const TypeDescriptor* type)
{
    return reinterpret_cast<ReflectionTypeObject*>(corvan::vm::GetReflectionTypeObject(type));
}

const VmMethodRecord* MethodOf(CorvanObject* method)
{
    return reinterpret_cast<ReflectionMethodObject*>(method)->method;
}

// How well a method's parameters take the requested types: not at all, each one assignable, or each one the same.
enum class Fit
{
    kNone,
    kAssignable,
    kExact,
};

Fit FitOf(const VmMethodRecord* method, const std::vector<ReflectionTypeObject*>& wanted)
{
    if (corvan::vm::MethodParameterCount(method) != wanted.size())
        return Fit::kNone;
    Fit fit = Fit::kExact;
    for (uint32_t i = 0; i < wanted.size(); ++i)
    {
        ReflectionTypeObject* parameter = TypeObjectOf(corvan::vm::MethodGetParameterType(method, i));
        if (Sys::Type::SameType(parameter, wanted[i]))
            continue;
        if (!Sys::Type::IsAssignable(parameter, wanted[i]))
            return Fit::kNone;
        fit = Fit::kAssignable;
    }
    return fit;
}

// Every parameter of `a` can be passed where `b` takes its parameter: `a` is the narrower of the two.
bool Narrower(const VmMethodRecord* a, const VmMethodRecord* b)
{
    for (uint32_t i = 0; i < corvan::vm::MethodParameterCount(a); ++i)
        if (!Sys::Type::IsAssignable(TypeObjectOf(corvan::vm::MethodGetParameterType(b, i)),
                                     TypeObjectOf(corvan::vm::MethodGetParameterType(a, i))))
            return false;
    return true;
}

bool IsVoid(const TypeDescriptor* type)
{
    return type == nullptr || (type->type == kElementVoid && !type->byref);
}

// The delegate's parameter (or result) passes to the method's (or back): the same type, or references where the
// receiving side is assignable from the giving side.
bool Passes(const TypeDescriptor* from, const TypeDescriptor* to)
{
    if (corvan::vm::TypeEquals(from, to))
        return true;
    if (from->byref || to->byref || !corvan::vm::TypeIsReference(from) || !corvan::vm::TypeIsReference(to))
        return false;
    return Sys::Type::IsAssignable(TypeObjectOf(to), TypeObjectOf(from));
}

bool SignatureFits(const VmMethodRecord* invoke, const VmMethodRecord* method)
{
    const uint32_t count = corvan::vm::MethodParameterCount(invoke);
    if (corvan::vm::MethodParameterCount(method) != count)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!Passes(corvan::vm::MethodGetParameterType(invoke, i), corvan::vm::MethodGetParameterType(method, i)))
            return false;
    const TypeDescriptor* wantedResult = corvan::vm::MethodGetReturnType(invoke);
    const TypeDescriptor* result = corvan::vm::MethodGetReturnType(method);
    if (IsVoid(wantedResult) || IsVoid(result))
        return IsVoid(wantedResult) && IsVoid(result);
    return Passes(result, wantedResult);
}

[[noreturn]] void RaiseBindFailure()
{
    corvan::classlib::RaiseArgument(nullptr, "Cannot bind to the target method because its signature is not compatible with that of the delegate type.");
}
} // namespace

// public MethodInfo GetMethod(string name, BindingFlags bindingAttr, Binder binder, Type[] types, ParameterModifier[] modifiers)
// The methods of that name the flags select whose parameters take the types: an exact match first (the most derived
// class's, as the member list gives it first), else the one candidate narrower than every other; two that
// neither is narrower than raise AmbiguousMatchException. Only the default binder exists: `binder` and
// `modifiers` are not read.
System_Reflection_MethodInfo* System_Type_GetMethod_Types(System_Type* receiver, ManagedStringHeader* name, System_Reflection_BindingFlags bindingAttr,
                                                          System_Reflection_Binder*, ManagedArrayHeader* types, ManagedArrayHeader*,
                                                          const VmMethodRecord*)
{
    ReflectionTypeObject* type = AsTypeObject(receiver);
    if (name == nullptr)
        corvan::classlib::RaiseArgumentNull("name");
    if (types == nullptr)
        corvan::classlib::RaiseArgumentNull("types");
    std::vector<ReflectionTypeObject*> wanted;
    for (int32_t i = 0; i < static_cast<int32_t>(types->max_length); ++i)
    {
        auto* element = reinterpret_cast<ReflectionTypeObject*>(corvan::vm::LoadArrayElement<CorvanObject*>(types, i));
        if (element == nullptr)
            corvan::classlib::RaiseArgumentNull("types");
        wanted.push_back(element);
    }
    const int32_t flags = static_cast<int32_t>(bindingAttr);
    ManagedArrayHeader* methods = Sys::MonoType::MethodsByName(type, name, flags, (flags & kBindingIgnoreCase) != 0, type);
    std::vector<CorvanObject*> fitting;
    for (int32_t i = 0; methods != nullptr && i < static_cast<int32_t>(methods->max_length); ++i)
    {
        CorvanObject* method = corvan::vm::LoadArrayElement<CorvanObject*>(methods, i);
        const Fit fit = method != nullptr ? FitOf(MethodOf(method), wanted) : Fit::kNone;
        if (fit == Fit::kExact)
            return reinterpret_cast<System_Reflection_MethodInfo*>(method);
        if (fit == Fit::kAssignable)
            fitting.push_back(method);
    }
    CorvanObject* best = nullptr;
    for (CorvanObject* candidate : fitting)
    {
        bool beatsAll = true;
        for (CorvanObject* other : fitting)
            beatsAll = beatsAll && (other == candidate || Narrower(MethodOf(candidate), MethodOf(other)));
        if (beatsAll)
            best = candidate;
    }
    if (best == nullptr && !fitting.empty())
        corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException("System.Reflection", "AmbiguousMatchException", "Ambiguous match found."));
    return reinterpret_cast<System_Reflection_MethodInfo*>(best);
}

// public static Type GetType(string typeName, bool throwOnError)
System_Type* System_Type_GetType_Name(ManagedStringHeader* typeName, bool throwOnError, const VmMethodRecord*)
{
    return reinterpret_cast<System_Type*>(Sys::Type::FromName(typeName, throwOnError, false));
}

ManagedStringHeader* System_Type_get_AssemblyQualifiedName(System_Type* receiver, const VmMethodRecord*)
{
    return Sys::MonoType::FormattedName(AsTypeObject(receiver), true, true);
}

// public static Delegate CreateDelegate(Type type, object firstArgument, MethodInfo method)
// An instance method is bound to `firstArgument` (which must be one of its class), a static one only with no first
// argument; open and first-argument-closed forms are not made.
System_Delegate* System_Delegate_CreateDelegate_Target(System_Type* type, CorvanObject* firstArgument, System_Reflection_MethodInfo* method,
                                                       const VmMethodRecord*)
{
    if (type == nullptr)
        corvan::classlib::RaiseArgumentNull("type");
    if (method == nullptr)
        corvan::classlib::RaiseArgumentNull("method");
    const VmMethodRecord* target = MethodOf(&method->object);
    VmClassRecord* delegateClass = Sys::ClassOfTypeObject(AsTypeObject(type));
    const VmMethodRecord* invoke = delegateClass != nullptr ? corvan::vm::GetDelegateInvokeMethod(delegateClass) : nullptr;
    if (invoke == nullptr)
        corvan::classlib::RaiseArgument("type", "Type must derive from Delegate.");
    if (target == nullptr || !SignatureFits(invoke, target))
        RaiseBindFailure();
    if (corvan::vm::MethodIsInstance(target))
    {
        VmClassRecord* owner = corvan::vm::MethodGetDeclaringClass(target);
        if (firstArgument == nullptr || owner == nullptr || corvan::vm::IsInstanceOfClass(firstArgument, owner) == nullptr)
            RaiseBindFailure();
    }
    else if (firstArgument != nullptr)
        RaiseBindFailure();
    return reinterpret_cast<System_Delegate*>(
        Sys::Delegate::BindToMethod(AsTypeObject(type), firstArgument, reinterpret_cast<ReflectionMethodObject*>(method), true));
}
