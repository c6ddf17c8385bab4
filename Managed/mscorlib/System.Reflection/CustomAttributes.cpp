// Method bodies of the attribute lookups of System.Attribute, MemberInfo and Assembly. The attribute objects come from the runtime's attribute cache (one set of
// objects per declaration, built on first use); a lookup with `inherit` on a type also reads its base classes,
// taking only attributes whose class is inherited (AttributeUsage) and, for a class that does not allow several,
// only when the derived class has none of it.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/CustomAttributes.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CustomAttributes.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeTests.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

#include <cstring>
#include <vector>

namespace
{
namespace Sys = corvan::icalls::mscorlib::System;

ReflectionTypeObject* AsTypeObject(System_Type* type)
{
    return reinterpret_cast<ReflectionTypeObject*>(type);
}

VmClassRecord* RequiredFilter(System_Type* attributeType)
{
    if (attributeType == nullptr)
        corvan::classlib::RaiseArgumentNull("attributeType");
    return Sys::ClassOfTypeObject(AsTypeObject(attributeType));
}

CorvanObject* RequiredMember(void* member)
{
    if (member == nullptr)
        corvan::classlib::RaiseArgumentNull("element");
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

} // namespace

// public static Attribute GetCustomAttribute(MemberInfo element, Type attributeType): the one such attribute or null.
System_Attribute* System_Attribute_GetCustomAttribute_Inherit(System_Reflection_MemberInfo* element,
                                                              System_Type* attributeType, bool inherit,
                                                              const VmMethodRecord*)
{
    const std::vector<CorvanObject*> found = Collect(RequiredMember(element), RequiredFilter(attributeType), inherit);
    if (found.size() > 1)
        corvan::classlib::RaiseAmbiguousMatch("Multiple custom attributes of the same type found.");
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
