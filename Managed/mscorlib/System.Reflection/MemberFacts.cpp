// Method bodies of what a member, a method, a parameter and a property tell about themselves, and of an assembly's
// type list. A MemberInfo is one of the runtime's reflection objects; its class says which.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/Assembly.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MonoMethod.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MonoMethodInfo.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/ReflectionInfoRecords.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/MonoType.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeTests.h"
#include "Managed/mscorlib/System.Reflection/MemberKinds.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

namespace
{
namespace Sys = corvan::icalls::mscorlib::System;
namespace Refl = corvan::icalls::mscorlib::System::Reflection;
namespace Kinds = corvan::classlib::reflection;

// The untyped parameter lets this take both the generated receiver structs and plain object
// pointers. The cast is unchecked, so callers must pass a method or constructor object; the name
// and declaring type getters establish that through KindOf first.
const VmMethodRecord* MethodOf(void* method)
{
    return reinterpret_cast<ReflectionMethodObject*>(corvan::vm::CodegenNullCheck(method))->method;
}

// A method without a declaring class gives null, which the declaring type getter returns as it is.
CorvanObject* DeclaringTypeOfMethod(const VmMethodRecord* method)
{
    return method->declaring_class != nullptr ? Sys::TypeObjectOfClass(method->declaring_class) : nullptr;
}
} // namespace

ManagedStringHeader* System_Reflection_MemberInfo_get_Name(System_Reflection_MemberInfo* receiver, const VmMethodRecord*)
{
    CorvanObject* member = &corvan::vm::CodegenNullCheck(receiver)->object;
    // The kind decides which reflection object layout the casts below may use, so it must be known
    // before any of them. Reading a field object as a property object would follow the wrong
    // pointers.
    switch (Kinds::KindOf(member))
    {
        case Kinds::MemberKind::kType: return Sys::MonoType::NameOf(reinterpret_cast<ReflectionTypeObject*>(member));
        case Kinds::MemberKind::kMethod: return Refl::MonoMethod::NameOf(member);
        case Kinds::MemberKind::kProperty:
            // The property record holds its name as UTF-8, so a managed string is made from it
            // here, whereas a field object already carries its name as a managed string.
            return corvan::vm::NewStringFromUtf8(reinterpret_cast<ReflectionPropertyObject*>(member)->property->name);
        case Kinds::MemberKind::kField: return reinterpret_cast<ReflectionFieldObject*>(member)->name;
        case Kinds::MemberKind::kOther: break;
    }
    // Reached for kOther. This call has to raise, since no return follows it.
    corvan::classlib::RaiseNotSupported("This member has no name.");
}

System_Type* System_Reflection_MemberInfo_get_DeclaringType(System_Reflection_MemberInfo* receiver, const VmMethodRecord*)
{
    CorvanObject* member = &corvan::vm::CodegenNullCheck(receiver)->object;
    CorvanObject* declaring = nullptr;
    switch (Kinds::KindOf(member))
    {
        case Kinds::MemberKind::kType:
            declaring = Sys::MonoType::DeclaringTypeOf(reinterpret_cast<ReflectionTypeObject*>(member));
            break;
        // This is the one branch that goes through a helper of this file, because a method's
        // declaring class may be null.
        case Kinds::MemberKind::kMethod: declaring = DeclaringTypeOfMethod(MethodOf(member)); break;
        case Kinds::MemberKind::kProperty:
            // The class comes from the property record's parent, not from the klass held by the
            // property object. The two may differ when a property is reached through a derived
            // class; klass serves to look up accessors.
            declaring = Sys::TypeObjectOfClass(reinterpret_cast<ReflectionPropertyObject*>(member)->property->parent);
            break;
        case Kinds::MemberKind::kField:
            declaring = Sys::TypeObjectOfClass(reinterpret_cast<ReflectionFieldObject*>(member)->field->parent);
            break;
        case Kinds::MemberKind::kOther: corvan::classlib::RaiseNotSupported("This member has no declaring type.");
    }
    return reinterpret_cast<System_Type*>(declaring);
}

ManagedArrayHeader* System_Reflection_MethodBase_GetParameters(System_Reflection_MethodBase* receiver, const VmMethodRecord*)
{
    // MethodOf also acts as the null check on the receiver, so it must stay even if the record
    // were obtained some other way.
    return Refl::MonoMethodInfo::ParametersOf(MethodOf(receiver), &receiver->object);
}

bool System_Reflection_MethodBase_get_IsPublic(System_Reflection_MethodBase* receiver, const VmMethodRecord*)
{
    // MethodAccess is also what GetSetMethod asks about a setter, so the two agree on what counts
    // as public.
    return Sys::MethodAccess(MethodOf(receiver)).isPublic;
}

bool System_Reflection_MethodBase_get_IsStatic(System_Reflection_MethodBase* receiver, const VmMethodRecord*)
{
    return Sys::MethodAccess(MethodOf(receiver)).isStatic;
}

System_Type* System_Reflection_ParameterInfo_get_ParameterType(System_Reflection_ParameterInfo* receiver, const VmMethodRecord*)
{
    // The type object is already stored in the parameter object, so nothing is looked up or built.
    return corvan::vm::CodegenNullCheck(receiver)->m_parameterType;
}

// The getter's result type, else the setter's last parameter's.
System_Type* System_Reflection_PropertyInfo_get_PropertyType(System_Reflection_PropertyInfo* receiver, const VmMethodRecord*)
{
    const VmPropertyRecord* property = Kinds::PropertyOf(receiver);
    const TypeDescriptor* type = nullptr;
    // The getter is preferred because its return type is the property's type directly. For an
    // indexer with just a setter taking (int index, string value), the count is 2 and parameter 1
    // gives string. The test for more than zero parameters keeps the unsigned subtraction from
    // wrapping round.
    if (property->get != nullptr)
        type = corvan::vm::MethodGetReturnType(property->get);
    else if (property->set != nullptr && corvan::vm::MethodParameterCount(property->set) > 0)
        type = corvan::vm::MethodGetParameterType(property->set, corvan::vm::MethodParameterCount(property->set) - 1);
    // Null comes back when there is neither a getter nor a setter with parameters to read a type
    // from.
    return type != nullptr ? reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(type)) : nullptr;
}

bool System_Reflection_PropertyInfo_get_CanWrite(System_Reflection_PropertyInfo* receiver, const VmMethodRecord*)
{
    // A setter of any visibility counts. A property with a private setter answers true here, while
    // GetSetMethod with nonPublic false returns null for it.
    return Kinds::PropertyOf(receiver)->set != nullptr;
}

System_Reflection_MethodInfo* System_Reflection_PropertyInfo_GetSetMethod(System_Reflection_PropertyInfo* receiver,
                                                                          bool nonPublic, const VmMethodRecord*)
{
    const VmPropertyRecord* property = Kinds::PropertyOf(receiver);
    // An absent setter and a hidden one give the same null, so the caller can't tell them apart.
    // The null test comes first because MethodAccess needs a record to read.
    if (property->set == nullptr || (!nonPublic && !Sys::MethodAccess(property->set).isPublic))
        return nullptr;
    // The setter's method object is requested for the class held by the property object, as
    // Accessor does when a property is set.
    auto* reflected = reinterpret_cast<ReflectionPropertyObject*>(receiver)->klass;
    return reinterpret_cast<System_Reflection_MethodInfo*>(Sys::MethodObjectOrNull(property->set, reflected));
}

ManagedArrayHeader* System_Reflection_Assembly_GetTypes(System_Reflection_Assembly* receiver, const VmMethodRecord*)
{
    // The null check comes before the address of the embedded object is taken, so a null receiver
    // is caught here and not inside TypesOf.
    return Refl::Assembly::TypesOf(&corvan::vm::CodegenNullCheck(receiver)->object);
}
