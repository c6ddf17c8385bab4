// The custom attributes of reflection objects and of runtime records, read through the attribute caches.
#include "Libraries/libcorvan/vm/Reflection.h"

#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <cstring>

namespace corvan::vm
{
namespace
{
// Compares the name before the namespace, so a class with another name costs a single comparison.
bool Named(const VmClassRecord* klass, const char* namespaze, const char* name)
{
    return strcmp(klass->name, name) == 0 && strcmp(klass->namespaze, namespaze) == 0;
}

// Accepts method and constructor objects, inflated or not. All four classes share the
// ReflectionMethodObject layout, which is what makes the casts that follow this test valid.
bool IsMethodObjectClass(const VmClassRecord* klass)
{
    return strcmp(klass->namespaze, "System.Reflection") == 0 &&
           (strcmp(klass->name, "MonoMethod") == 0 || strcmp(klass->name, "MonoCMethod") == 0 ||
            strcmp(klass->name, "MonoGenericMethod") == 0 || strcmp(klass->name, "MonoGenericCMethod") == 0);
}

// A parameter object holds no pointer to its record, so the record is reached through the member
// object and the position. With two parameters, position 1 reads parameters[1], while position 2
// yields kNoCustomAttributes.
int32_t ParameterObjectAttributeIndex(const ReflectionParameterObject* parameter)
{
    const CorvanObject* member = parameter->member;
    // The return value has position -1 and stops here. The class of the member must be tested
    // before the cast below, which assumes the method layout.
    if (member == nullptr || parameter->position < 0 || !IsMethodObjectClass(member->klass))
        return kNoCustomAttributes;
    const VmMethodRecord* method = reinterpret_cast<const ReflectionMethodObject*>(member)->method;
    // The parameter table can be null although the method has parameters. The unsigned comparison
    // is sound because negative positions are already gone.
    if (method == nullptr || method->parameters == nullptr ||
        static_cast<uint32_t>(parameter->position) >= MethodParameterCount(method))
        return kNoCustomAttributes;
    // Parameters of inflated methods carry no attributes of their own.
    return method->is_inflated ? kNoCustomAttributes : method->parameters[parameter->position].custom_attribute_index;
}

// A listed type matches when it is attributeClass, derives from it or, for an interface,
// implements it. A null list or a null attributeClass gives false.
bool AnyAttributeIs(const CustomAttributeTypesRecord* types, VmClassRecord* attributeClass)
{
    if (types == nullptr || attributeClass == nullptr)
        return false;
    EnsureClassInitialized(attributeClass);
    // An interface is on no class's parent chain, so ClassHasParent cannot find it and the
    // assignability test is needed.
    const bool byAssignment = ClassIsInterfaceLike(attributeClass);
    for (int32_t i = 0; i < types->count; ++i)
    {
        VmClassRecord* klass = types->classes[i];
        if (klass == attributeClass || ClassHasParent(klass, attributeClass) ||
            (byAssignment && IsClassAssignableFrom(attributeClass, klass)))
            return true;
    }
    return false;
}
} // namespace

// For a reflection object the result is the index of the thing it describes; for other objects it
// is the index of their own class. A null object, or a method, property, field, event or assembly
// object with a null record, gives kNoCustomAttributes.
int32_t ReflectionObjectAttributeIndex(const CorvanObject* object)
{
    if (object == nullptr)
        return kNoCustomAttributes;
    const VmClassRecord* klass = object->klass;
    const CoreLibraryClassTable& core = CoreClasses();
    // Must come before the name tests: a class of another image may carry the same name, and the
    // casts below rely on the core library's layouts.
    if (klass->image != CoreLibraryImage())
        return klass->custom_attribute_index;
    if (IsMethodObjectClass(klass))
    {
        const VmMethodRecord* method = reinterpret_cast<const ReflectionMethodObject*>(object)->method;
        return method != nullptr ? method->custom_attribute_index : kNoCustomAttributes;
    }
    if (Named(klass, "System.Reflection", "MonoProperty"))
    {
        const VmPropertyRecord* property = reinterpret_cast<const ReflectionPropertyObject*>(object)->property;
        return property != nullptr ? property->custom_attribute_index : kNoCustomAttributes;
    }
    if (Named(klass, "System.Reflection", "MonoField"))
    {
        const VmFieldRecord* field = reinterpret_cast<const ReflectionFieldObject*>(object)->field;
        return field != nullptr ? field->custom_attribute_index : kNoCustomAttributes;
    }
    if (Named(klass, "System.Reflection", "MonoEvent"))
    {
        const VmEventRecord* event = reinterpret_cast<const ReflectionEventObject*>(object)->event;
        return event != nullptr ? event->custom_attribute_index : kNoCustomAttributes;
    }
    // Here and for assemblies the exact class is compared by pointer, so a derived class falls
    // through to the last return.
    if (klass == core.parameter_info_class)
        return ParameterObjectAttributeIndex(reinterpret_cast<const ReflectionParameterObject*>(object));
    if (klass == core.assembly_class)
    {
        const AssemblyRecord* assembly = reinterpret_cast<const ReflectionAssemblyObject*>(object)->assembly;
        return assembly != nullptr ? assembly->custom_attribute_index : kNoCustomAttributes;
    }
    // A type object answers for the class it describes: if that class has index 12, the result is
    // 12, not the index of MonoType.
    if (Named(klass, "System", "MonoType"))
    {
        const VmClassRecord* typeClass = ClassFromType(reinterpret_cast<const ReflectionTypeObject*>(object)->type);
        return typeClass != nullptr ? typeClass->custom_attribute_index : kNoCustomAttributes;
    }
    // Core library objects without a case above, module objects among them, report the attributes
    // of their own class.
    return klass->custom_attribute_index;
}

const CustomAttributeCacheRecord* GetCustomAttributes(const CorvanObject* object)
{
    // kNoCustomAttributes is passed on unfiltered, here and in GetCustomAttributeTypes, so the
    // lookup by index has to accept it.
    return AttributeCacheForIndex(ReflectionObjectAttributeIndex(object));
}

const CustomAttributeTypesRecord* GetCustomAttributeTypes(const CorvanObject* object)
{
    return AttributeTypesForIndex(ReflectionObjectAttributeIndex(object));
}

bool HasCustomAttribute(const CorvanObject* object, VmClassRecord* attributeClass)
{
    // Works on the attribute types alone and does not ask for the attribute objects.
    return AnyAttributeIs(GetCustomAttributeTypes(object), attributeClass);
}

bool FieldHasAttribute(const VmFieldRecord* field, VmClassRecord* attributeClass)
{
    // Reads the index from the record, so no field object has to be made first.
    return field != nullptr && AnyAttributeIs(AttributeTypesForIndex(field->custom_attribute_index), attributeClass);
}

bool MethodHasAttribute(const VmMethodRecord* method, VmClassRecord* attributeClass)
{
    return method != nullptr && AnyAttributeIs(AttributeTypesForIndex(method->custom_attribute_index), attributeClass);
}

bool ClassHasAttribute(const VmClassRecord* klass, VmClassRecord* attributeClass)
{
    // Only the index of klass itself is used; its parents are not walked. The parent walk in
    // AnyAttributeIs concerns the attribute types instead.
    return klass != nullptr && AnyAttributeIs(AttributeTypesForIndex(klass->custom_attribute_index), attributeClass);
}
} // namespace corvan::vm
