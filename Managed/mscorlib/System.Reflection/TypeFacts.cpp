// Method bodies of System.Type's names, kind and generic shape, assignability and member lists. The one runtime
// subclass is System.MonoType, so these are plain methods over the runtime's type object.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/MonoType.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/Type.h"
#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeTests.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

#include <vector>

namespace
{
namespace Sys = corvan::icalls::mscorlib::System;

// Interface bit of a type's attribute flags, tested through HasFlag.
constexpr int32_t kTypeInterface = 0x20;
// What the flagless GetProperties and GetMethods ask for: public members, instance and static
// alike. GetConstructors builds its own set without the static bit.
constexpr int32_t kPublicMembers = Sys::kBindingPublic | Sys::kBindingInstance | Sys::kBindingStatic;

// A null type raises here, so the methods below can pass the result on without a test of their
// own.
ReflectionTypeObject* AsTypeObject(System_Type* type)
{
    return reinterpret_cast<ReflectionTypeObject*>(corvan::vm::CodegenNullCheck(type));
}

System_Type* AsType(CorvanObject* type)
{
    return reinterpret_cast<System_Type*>(type);
}

// May give null for a type object without a class record, so callers test the result before
// reading it: IsAbstract and IsValueType then answer false, and GetInterfaces finds nothing.
VmClassRecord* ClassOf(System_Type* type)
{
    return Sys::ClassOfTypeObject(AsTypeObject(type));
}

bool HasFlag(System_Type* type, int32_t flag)
{
    return (Sys::MonoType::AttributeFlags(AsTypeObject(type)) & flag) != 0;
}

// Exact, position by position comparison for GetConstructor. No conversion is considered, so a
// parameter of type object does not match a wanted string; the lookup of methods by name and types
// does accept such a fit.
bool SameParameters(const VmMethodRecord* method, ManagedArrayHeader* types)
{
    const uint32_t count = static_cast<uint32_t>(types->max_length);
    // Equal counts are settled first, which keeps `i` in range for both the array and the method's
    // parameters below.
    if (corvan::vm::MethodParameterCount(method) != count)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        auto* wanted = reinterpret_cast<ReflectionTypeObject*>(
            corvan::vm::LoadArrayElement<CorvanObject*>(types, static_cast<int32_t>(i)));
        // A null element raises only when the comparison reaches it. With types {string, null}, a
        // one-parameter constructor is turned down by its count, and one taking (int, int) by its
        // first parameter, before the null is looked at.
        if (wanted == nullptr)
            corvan::classlib::RaiseArgumentNull("types");
        CorvanObject* parameter = corvan::vm::GetReflectionTypeObject(corvan::vm::MethodGetParameterType(method, i));
        if (!Sys::Type::SameType(wanted, reinterpret_cast<ReflectionTypeObject*>(parameter)))
            return false;
    }
    return true;
}
} // namespace

// Shares its formatter with the assembly-qualified name, which passes true for both switches; here
// the second is false. The result can be null, a case ToString covers.
ManagedStringHeader* System_Type_get_FullName(System_Type* receiver, const VmMethodRecord*)
{
    return Sys::MonoType::FormattedName(AsTypeObject(receiver), true, false);
}

ManagedStringHeader* System_Type_get_Namespace(System_Type* receiver, const VmMethodRecord*)
{
    return Sys::MonoType::NamespaceOf(AsTypeObject(receiver));
}

// The full name, as messages that name a type show it; the plain name where there is no full one.
ManagedStringHeader* System_Type_ToString(System_Type* receiver, const VmMethodRecord*)
{
    ManagedStringHeader* fullName = System_Type_get_FullName(receiver, nullptr);
    return fullName != nullptr ? fullName : Sys::MonoType::NameOf(AsTypeObject(receiver));
}

// Null operands are answered and never raise: two nulls are equal, a null and a type are not.
bool System_Type_op_Equality(System_Type* left, System_Type* right, const VmMethodRecord*)
{
    if (left == nullptr || right == nullptr)
        return left == right;
    // The pointer test settles the common case; SameType then decides for two distinct type
    // objects. Both operands are known to be non-null by now, so AsTypeObject cannot raise.
    return left == right || Sys::Type::SameType(AsTypeObject(left), AsTypeObject(right));
}

// Defined as the negation of equality so that the two operators cannot disagree, null operands
// included.
bool System_Type_op_Inequality(System_Type* left, System_Type* right, const VmMethodRecord*)
{
    return !System_Type_op_Equality(left, right, nullptr);
}

// The receiver is the side assigned to and `c` the side assigned from. A null `c` gives false, and
// has to be tested first because AsTypeObject would raise on it.
bool System_Type_IsAssignableFrom(System_Type* receiver, System_Type* c, const VmMethodRecord*)
{
    return c != nullptr && Sys::Type::IsAssignable(AsTypeObject(receiver), AsTypeObject(c));
}

bool System_Type_IsInstanceOfType(System_Type* receiver, CorvanObject* o, const VmMethodRecord*)
{
    return Sys::Type::IsInstance(AsTypeObject(receiver), o);
}

bool System_Type_get_IsInterface(System_Type* receiver, const VmMethodRecord*)
{
    return HasFlag(receiver, kTypeInterface);
}

// An interface counts as abstract through its attribute flag, whatever ClassIsAbstract says of its
// record.
bool System_Type_get_IsAbstract(System_Type* receiver, const VmMethodRecord*)
{
    VmClassRecord* klass = ClassOf(receiver);
    return klass != nullptr && (corvan::vm::ClassIsAbstract(klass) || HasFlag(receiver, kTypeInterface));
}

// The class record alone does not decide: a by-reference type such as int& is refused even if its
// record is marked as a value type.
bool System_Type_get_IsValueType(System_Type* receiver, const VmMethodRecord*)
{
    VmClassRecord* klass = ClassOf(receiver);
    return klass != nullptr && klass->valuetype && !Sys::MonoType::IsByRef(AsTypeObject(receiver));
}

// Worked out by exclusion, so whatever is not an interface, a value type or a generic parameter
// counts as a class. A change to IsValueType therefore changes this answer too: a by-reference
// type, which it refuses, passes that test here.
bool System_Type_get_IsClass(System_Type* receiver, const VmMethodRecord*)
{
    return !HasFlag(receiver, kTypeInterface) && !System_Type_get_IsValueType(receiver, nullptr) &&
           !Sys::MonoType::IsGenericParameter(AsTypeObject(receiver));
}

bool System_Type_get_IsPrimitive(System_Type* receiver, const VmMethodRecord*)
{
    return Sys::MonoType::IsPrimitive(AsTypeObject(receiver));
}

bool System_Type_get_IsGenericType(System_Type* receiver, const VmMethodRecord*)
{
    return Sys::Type::IsGenericType(AsTypeObject(receiver));
}

bool System_Type_get_IsGenericTypeDefinition(System_Type* receiver, const VmMethodRecord*)
{
    return Sys::Type::IsGenericTypeDefinition(AsTypeObject(receiver));
}

System_Type* System_Type_GetGenericTypeDefinition(System_Type* receiver, const VmMethodRecord*)
{
    CorvanObject* definition = Sys::Type::GenericDefinitionOf(AsTypeObject(receiver));
    // A null definition marks a type that is not generic; it becomes an InvalidOperationException,
    // so callers never receive null.
    if (definition == nullptr)
        corvan::classlib::RaiseInvalidOperation("The type is not a generic type.");
    return AsType(definition);
}

ManagedArrayHeader* System_Type_GetGenericArguments(System_Type* receiver, const VmMethodRecord*)
{
    return Sys::MonoType::GenericArgumentsOf(AsTypeObject(receiver));
}

System_Type* System_Type_MakeGenericType(System_Type* receiver, ManagedArrayHeader* typeArguments, const VmMethodRecord*)
{
    // Only the array itself is tested here, and before the receiver; its elements go to
    // MakeGeneric unexamined.
    if (typeArguments == nullptr)
        corvan::classlib::RaiseArgumentNull("typeArguments");
    return AsType(Sys::Type::MakeGeneric(AsTypeObject(receiver), typeArguments));
}

// The class's own interfaces in the order it declares them, then each base class's not met yet.
ManagedArrayHeader* System_Type_GetInterfaces(System_Type* receiver, const VmMethodRecord*)
{
    std::vector<CorvanObject*> found;  // cached type objects: kept alive by the runtime
    std::vector<VmClassRecord*> met;
    // Walks from the type up to its root class. For B : A, IX with A : IX, IY, the step at B adds
    // IX, the step at A skips IX as already met and adds IY, giving {IX, IY}.
    for (VmClassRecord* klass = ClassOf(receiver); klass != nullptr; klass = klass->parent)
    {
        // ClassNextInterface keeps its place in this cursor, so it must start at null again for
        // each class of the chain.
        void* iterator = nullptr;
        while (VmClassRecord* interfaceClass = corvan::vm::ClassNextInterface(klass, &iterator))
        {
            // Interfaces are compared by class record in a linear search; `met` runs parallel to
            // `found`, which holds the type objects to return.
            bool seen = false;
            for (VmClassRecord* earlier : met)
                seen = seen || earlier == interfaceClass;
            if (seen)
                continue;
            met.push_back(interfaceClass);
            found.push_back(Sys::TypeObjectOfClass(interfaceClass));
        }
    }
    // The element class is System.Type, so managed code receives a Type[] and not an object[].
    return Sys::ObjectVector(Sys::RequireCoreClass("System", "Type"), found);
}

ManagedArrayHeader* System_Type_GetConstructors_Flags(System_Type* receiver, System_Reflection_BindingFlags bindingAttr,
                                                      const VmMethodRecord*)
{
    ReflectionTypeObject* type = AsTypeObject(receiver);
    return Sys::MonoType::Constructors(type, static_cast<int32_t>(bindingAttr), type);
}

// Without the static bit, a type's static constructor is not asked for. GetConstructor relies on
// this, as it searches just this list.
ManagedArrayHeader* System_Type_GetConstructors(System_Type* receiver, const VmMethodRecord*)
{
    return System_Type_GetConstructors_Flags(receiver,
                                             static_cast<System_Reflection_BindingFlags>(Sys::kBindingPublic | Sys::kBindingInstance),
                                             nullptr);
}

// The public instance constructor whose parameter types are exactly these; null when there is none.
System_Reflection_ConstructorInfo* System_Type_GetConstructor(System_Type* receiver, ManagedArrayHeader* types,
                                                              const VmMethodRecord*)
{
    if (types == nullptr)
        corvan::classlib::RaiseArgumentNull("types");
    ManagedArrayHeader* constructors = System_Type_GetConstructors(receiver, nullptr);
    for (int32_t i = 0; i < static_cast<int32_t>(constructors->max_length); ++i)
    {
        CorvanObject* constructor = corvan::vm::LoadArrayElement<CorvanObject*>(constructors, i);
        // Returns the first constructor that matches exactly and stops. With constructors (object)
        // and (string), types {string} passes over the first and returns the second.
        if (SameParameters(reinterpret_cast<ReflectionMethodObject*>(constructor)->method, types))
            return reinterpret_cast<System_Reflection_ConstructorInfo*>(constructor);
    }
    return nullptr;
}

// The null name means no filter by name, which leaves the ignore-case argument after it nothing to
// act on. The caller's flags are passed on as a plain integer, unchecked.
ManagedArrayHeader* System_Type_GetProperties_Flags(System_Type* receiver, System_Reflection_BindingFlags bindingAttr,
                                                    const VmMethodRecord*)
{
    ReflectionTypeObject* type = AsTypeObject(receiver);
    return Sys::MonoType::PropertiesByName(type, nullptr, static_cast<int32_t>(bindingAttr), false, type);
}

ManagedArrayHeader* System_Type_GetProperties(System_Type* receiver, const VmMethodRecord*)
{
    return System_Type_GetProperties_Flags(receiver, static_cast<System_Reflection_BindingFlags>(kPublicMembers), nullptr);
}

// Uses the same member list as the lookup by name and parameter types, but with a null name, so
// methods of every name that the flags select are returned.
ManagedArrayHeader* System_Type_GetMethods_Flags(System_Type* receiver, System_Reflection_BindingFlags bindingAttr,
                                                 const VmMethodRecord*)
{
    ReflectionTypeObject* type = AsTypeObject(receiver);
    return Sys::MonoType::MethodsByName(type, nullptr, static_cast<int32_t>(bindingAttr), false, type);
}

ManagedArrayHeader* System_Type_GetMethods(System_Type* receiver, const VmMethodRecord*)
{
    return System_Type_GetMethods_Flags(receiver, static_cast<System_Reflection_BindingFlags>(kPublicMembers), nullptr);
}
