// Method bodies of the attribute lookups of System.Attribute, MemberInfo and Assembly, System.Type's base type and
// assembly, and System.Type.InvokeMember. The attribute objects come from the runtime's attribute cache (one set of
// objects per declaration, built on first use); a lookup with `inherit` on a type also reads its base classes,
// taking only attributes whose class is inherited (AttributeUsage) and, for a class that does not allow several,
// only when the derived class has none of it.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MonoMethod.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/CustomAttributes.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/MonoType.h"
#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CustomAttributes.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace Sys = corvan::icalls::mscorlib::System;
using corvan::vm::RaiseManagedException;

ReflectionTypeObject* AsTypeObject(System_Type* type)
{
    return reinterpret_cast<ReflectionTypeObject*>(type);
}

VmClassRecord* RequiredFilter(System_Type* attributeType)
{
    if (attributeType == nullptr)
        RaiseManagedException(corvan::vm::MakeArgumentNullException("attributeType"));
    return Sys::ClassOfTypeObject(AsTypeObject(attributeType));
}

CorvanObject* RequiredMember(void* member)
{
    if (member == nullptr)
        RaiseManagedException(corvan::vm::MakeArgumentNullException("element"));
    return static_cast<CorvanObject*>(member);
}

// The usage an attribute class declares for itself; inherited and single when it declares none.
struct Usage
{
    bool allowMultiple = false;
    bool inherited = true;
};

Usage UsageOf(VmClassRecord* attributeClass)
{
    Usage usage;
    VmClassRecord* usageClass = Sys::RequireCoreClass("System", "AttributeUsageAttribute");
    for (VmClassRecord* klass = attributeClass; klass != nullptr; klass = klass->parent)
        if (const CustomAttributeCacheRecord* own = corvan::vm::AttributeCacheForIndex(klass->custom_attribute_index))
            for (int32_t i = 0; i < own->count; ++i)
                if (own->attributes[i] != nullptr && own->attributes[i]->klass == usageClass)
                {
                    const auto* declared = reinterpret_cast<const System_AttributeUsageAttribute*>(own->attributes[i]);
                    usage.allowMultiple = declared->allow_multiple;
                    usage.inherited = declared->inherited;
                    return usage;
                }
    return usage;
}

bool Accepts(VmClassRecord* filter, const CorvanObject* attribute)
{
    return attribute != nullptr &&
           (filter == nullptr || corvan::vm::IsClassAssignableFrom(filter, attribute->klass));
}

bool HasAttributeOfClass(const std::vector<CorvanObject*>& found, const VmClassRecord* klass)
{
    for (const CorvanObject* attribute : found)
        if (attribute->klass == klass)
            return true;
    return false;
}

// The member's own attributes the filter accepts, then, with `inherit` on a type, those its base classes pass on.
// Every object is held by the runtime's attribute cache, so the list needs no root of its own.
std::vector<CorvanObject*> Collect(CorvanObject* member, VmClassRecord* filter, bool inherit)
{
    std::vector<CorvanObject*> found;
    if (const CustomAttributeCacheRecord* own = corvan::vm::GetCustomAttributes(member))
        for (int32_t i = 0; i < own->count; ++i)
            if (Accepts(filter, own->attributes[i]))
                found.push_back(own->attributes[i]);
    const bool isType = strcmp(member->klass->name, "MonoType") == 0 && strcmp(member->klass->namespaze, "System") == 0;
    if (!inherit || !isType)
        return found;
    const TypeDescriptor* type = reinterpret_cast<ReflectionTypeObject*>(member)->type;
    VmClassRecord* klass = type != nullptr ? corvan::vm::ClassFromType(type) : nullptr;
    for (VmClassRecord* base = klass != nullptr ? klass->parent : nullptr; base != nullptr; base = base->parent)
    {
        const CustomAttributeCacheRecord* inherited = corvan::vm::AttributeCacheForIndex(base->custom_attribute_index);
        if (inherited == nullptr)
            continue;
        const size_t derivedCount = found.size();
        for (int32_t i = 0; i < inherited->count; ++i)
        {
            CorvanObject* attribute = inherited->attributes[i];
            if (!Accepts(filter, attribute))
                continue;
            const Usage usage = UsageOf(attribute->klass);
            const std::vector<CorvanObject*> derived(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(derivedCount));
            if (usage.inherited && (usage.allowMultiple || !HasAttributeOfClass(derived, attribute->klass)))
                found.push_back(attribute);
        }
    }
    return found;
}

// An array of the filter's class when there is one, as the attributes' callers cast it, else of `fallback`.
ManagedArrayHeader* AttributeArray(const std::vector<CorvanObject*>& found, VmClassRecord* filter, VmClassRecord* fallback)
{
    VmClassRecord* element = filter != nullptr && !corvan::vm::ClassIsInterfaceLike(filter) ? filter : fallback;
    return Sys::ObjectVector(element, found);
}

VmClassRecord* ObjectClass()
{
    return Sys::RequireCoreClass("System", "Object");
}

VmClassRecord* AttributeClass()
{
    return Sys::RequireCoreClass("System", "Attribute");
}

// Whether a boxed argument (or null) can be passed as a parameter of the type without conversion.
bool ArgumentFits(CorvanObject* argument, const TypeDescriptor* parameterType)
{
    if (parameterType == nullptr || parameterType->byref)
        return false;
    VmClassRecord* parameterClass = corvan::vm::ClassFromType(parameterType);
    if (parameterClass == nullptr)
        return false;
    if (argument == nullptr)
        return !parameterClass->valuetype;
    return corvan::vm::IsInstanceOfClass(argument, parameterClass) != nullptr;
}

bool ArgumentsFit(const VmMethodRecord* method, ManagedArrayHeader* arguments)
{
    const uint32_t count = arguments != nullptr ? static_cast<uint32_t>(arguments->max_length) : 0;
    if (corvan::vm::MethodParameterCount(method) != count)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!ArgumentFits(corvan::vm::LoadArrayElement<CorvanObject*>(arguments, static_cast<int32_t>(i)),
                          corvan::vm::MethodGetParameterType(method, i)))
            return false;
    return true;
}

CorvanObject* AmbiguousMatch(const char* message)
{
    return corvan::vm::MakeCoreException("System.Reflection", "AmbiguousMatchException", message);
}

std::string Utf8Name(ManagedStringHeader* name)
{
    std::string text;
    for (int32_t i = 0; i < name->length; ++i)
    {
        const char16_t unit = name->chars[i];
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return text;
}
} // namespace

// public static Attribute GetCustomAttribute(MemberInfo element, Type attributeType): the one such attribute or null.
System_Attribute* System_Attribute_GetCustomAttribute_Inherit(System_Reflection_MemberInfo* element,
                                                              System_Type* attributeType, bool inherit,
                                                              const VmMethodRecord*)
{
    const std::vector<CorvanObject*> found = Collect(RequiredMember(element), RequiredFilter(attributeType), inherit);
    if (found.size() > 1)
        RaiseManagedException(AmbiguousMatch("Multiple custom attributes of the same type found."));
    return found.empty() ? nullptr : reinterpret_cast<System_Attribute*>(found[0]);
}

System_Attribute* System_Attribute_GetCustomAttribute(System_Reflection_MemberInfo* element, System_Type* attributeType,
                                                      const VmMethodRecord*)
{
    return System_Attribute_GetCustomAttribute_Inherit(element, attributeType, true, nullptr);
}

ManagedArrayHeader* System_Attribute_GetCustomAttributes(System_Reflection_MemberInfo* element,
                                                         System_Type* attributeType, bool inherit, const VmMethodRecord*)
{
    VmClassRecord* filter = RequiredFilter(attributeType);
    return AttributeArray(Collect(RequiredMember(element), filter, inherit), filter, AttributeClass());
}

bool System_Attribute_IsDefined(System_Reflection_MemberInfo* element, System_Type* attributeType, bool inherit,
                                const VmMethodRecord*)
{
    return !Collect(RequiredMember(element), RequiredFilter(attributeType), inherit).empty();
}

// public virtual object[] GetCustomAttributes(bool inherit)
ManagedArrayHeader* System_Reflection_MemberInfo_GetCustomAttributes(System_Reflection_MemberInfo* receiver, bool inherit,
                                                                     const VmMethodRecord*)
{
    return AttributeArray(Collect(&receiver->object, nullptr, inherit), nullptr, ObjectClass());
}

// public virtual object[] GetCustomAttributes(Type attributeType, bool inherit): an array of attributeType's class.
ManagedArrayHeader* System_Reflection_MemberInfo_GetCustomAttributes_OfType(System_Reflection_MemberInfo* receiver,
                                                                            System_Type* attributeType, bool inherit,
                                                                            const VmMethodRecord*)
{
    VmClassRecord* filter = RequiredFilter(attributeType);
    return AttributeArray(Collect(&receiver->object, filter, inherit), filter, ObjectClass());
}

bool System_Reflection_MemberInfo_IsDefined(System_Reflection_MemberInfo* receiver, System_Type* attributeType,
                                            bool inherit, const VmMethodRecord*)
{
    return !Collect(&receiver->object, RequiredFilter(attributeType), inherit).empty();
}

// Assembly attributes have no base to inherit from: `inherit` changes nothing.
ManagedArrayHeader* System_Reflection_Assembly_GetCustomAttributes(System_Reflection_Assembly* receiver,
                                                                   System_Type* attributeType, bool,
                                                                   const VmMethodRecord*)
{
    VmClassRecord* filter = RequiredFilter(attributeType);
    return AttributeArray(Collect(&receiver->object, filter, false), filter, ObjectClass());
}

bool System_Reflection_Assembly_IsDefined(System_Reflection_Assembly* receiver, System_Type* attributeType, bool,
                                          const VmMethodRecord*)
{
    return !Collect(&receiver->object, RequiredFilter(attributeType), false).empty();
}

System_Type* System_Type_get_BaseType(System_Type* receiver, const VmMethodRecord*)
{
    return reinterpret_cast<System_Type*>(Sys::MonoType::BaseTypeOf(AsTypeObject(receiver)));
}

System_Reflection_Assembly* System_Type_get_Assembly(System_Type* receiver, const VmMethodRecord*)
{
    return reinterpret_cast<System_Reflection_Assembly*>(Sys::MonoType::AssemblyOf(AsTypeObject(receiver)));
}

// public object InvokeMember(string name, BindingFlags invokeAttr, Binder binder, object target, object[] args, ...):
// methods only, through the default rules: the methods of the name the flags select whose parameters take the
// arguments as they are (null for references); several such methods are ambiguous, none is a missing method.
CorvanObject* System_Type_InvokeMember(System_Type* receiver, ManagedStringHeader* name,
                                       System_Reflection_BindingFlags invokeAttr, System_Reflection_Binder*,
                                       CorvanObject* target, ManagedArrayHeader* args, ManagedArrayHeader*,
                                       System_Globalization_CultureInfo*, ManagedArrayHeader* namedParameters,
                                       const VmMethodRecord*)
{
    if (name == nullptr)
        RaiseManagedException(corvan::vm::MakeArgumentNullException("name"));
    int32_t flags = static_cast<int32_t>(invokeAttr);
    constexpr int32_t kInvokeMethod = 256;
    if ((flags & kInvokeMethod) == 0 || (flags & ~(kInvokeMethod | 0x7f)) != 0)
        RaiseManagedException(corvan::vm::MakeNotSupportedException("InvokeMember invokes methods only."));
    if (namedParameters != nullptr && namedParameters->max_length > 0)
        RaiseManagedException(corvan::vm::MakeNotSupportedException("InvokeMember takes no named parameters."));
    if ((flags & (Sys::kBindingPublic | Sys::kBindingNonPublic)) == 0)
        flags |= Sys::kBindingPublic;
    if ((flags & (Sys::kBindingInstance | Sys::kBindingStatic)) == 0)
        flags |= Sys::kBindingInstance | Sys::kBindingStatic;
    ReflectionTypeObject* type = AsTypeObject(receiver);
    ManagedArrayHeader* methods = Sys::MonoType::MethodsByName(type, name, flags & 0x7f,
                                                               (flags & Sys::kBindingIgnoreCase) != 0, type);
    CorvanObject* chosen = nullptr;
    const int32_t count = methods != nullptr ? static_cast<int32_t>(methods->max_length) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        CorvanObject* candidate = corvan::vm::LoadArrayElement<CorvanObject*>(methods, i);
        const VmMethodRecord* method = reinterpret_cast<ReflectionMethodObject*>(candidate)->method;
        if (method == nullptr || !ArgumentsFit(method, args))
            continue;
        if (chosen != nullptr)
            RaiseManagedException(AmbiguousMatch("Ambiguous match found."));
        chosen = candidate;
    }
    if (chosen == nullptr)
    {
        VmClassRecord* klass = Sys::ClassOfTypeObject(type);
        std::string typeName = klass == nullptr ? "" : klass->namespaze[0] != '\0'
                                                           ? std::string(klass->namespaze) + "." + klass->name
                                                           : std::string(klass->name);
        const std::string message = "Method '" + typeName + "." + Utf8Name(name) + "' not found.";
        RaiseManagedException(corvan::vm::MakeMissingMethodException(message.c_str()));
    }
    CorvanObject* exception = nullptr;
    return Sys::Reflection::MonoMethod::Invoke(chosen, target, args, &exception);
}
